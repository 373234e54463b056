// Masking of secret settings in logged host values, whatever the shape of the array they are in.
#include "device/settings_mask.h"

#include <cstdint>
#include <stdexcept>
#include <vector>

#include "automation/variant_convert.h"

namespace {

// Arrays nested deeper than this are not walked: the whole value is logged as ***.
constexpr int kMaxNesting = 16;

// The text of a cell that may be a setting ID (a string, also behind references), trimmed of
// spaces; empty for any other cell.
WideString CellId(const VARIANT &cell) {
    if (ReferenceChainTooLong(cell) || !IsStringType(BaseType(cell))) return {};
    WideString text = VarToStr(cell);
    const std::size_t b = text.find_first_not_of(OLESTR(' '));
    if (b == WideString::npos) return {};
    return text.substr(b, text.find_last_not_of(OLESTR(' ')) - b + 1);
}

// Bounds of an array, dimension 1 first, and a walk over every index (dimension 1 fastest).
struct Shape {
    std::vector<SAFEARRAYBOUND> bounds;

    explicit Shape(const ArrayView &view) {
        for (UINT d = 1; d <= view.Dims(); ++d) {
            const std::int64_t count = static_cast<std::int64_t>(view.Upper(d)) - view.Lower(d) + 1;
            bounds.push_back({static_cast<ULONG>(count < 0 ? 0 : count), view.Lower(d)});
        }
    }
    bool Empty() const {
        for (const SAFEARRAYBOUND &b : bounds)
            if (b.cElements == 0) return true;
        return false;
    }
    std::vector<LONG> First() const {
        std::vector<LONG> idx;
        for (const SAFEARRAYBOUND &b : bounds) idx.push_back(b.lLbound);
        return idx;
    }
    // Moves idx to the next index; false after the last.
    bool Next(std::vector<LONG> &idx) const {
        for (std::size_t d = 0; d < bounds.size(); ++d) {
            const std::int64_t last = static_cast<std::int64_t>(bounds[d].lLbound) + bounds[d].cElements - 1;
            if (idx[d] < last) {
                ++idx[d];
                return true;
            }
            idx[d] = bounds[d].lLbound;
        }
        return false;
    }
};

class Masker {
public:
    explicit Masker(const TBaseObject &object) : object_(object) {}

    Variant Copy(const VARIANT &value, int depth) {
        SAFEARRAY *source = ArrayBehind(value);
        if (!source) return Variant(value);  // a scalar: its log text reads it as it is
        if (depth >= kMaxNesting) throw std::runtime_error("nested too deep");
        if (!source->pvData) return Variant(value);  // logged as EMPTY
        const ArrayView view(source);
        Shape shape(view);
        SAFEARRAY *copy = SafeArrayCreate(VT_VARIANT, static_cast<UINT>(shape.bounds.size()), shape.bounds.data());
        if (!copy) throw std::runtime_error("array too large to mask");
        Variant result = Variant::TakeArray(copy);
        if (shape.Empty()) return result;
        std::vector<LONG> idx = shape.First();
        do {
            Variant cell = Copy(view.GetAt(idx).get(), depth + 1);
            if (FAILED(SafeArrayPutElement(copy, idx.data(), cell.ptr()))) throw std::runtime_error("cannot copy");
        } while (shape.Next(idx));
        MaskLinesOfSecretIds(copy, shape);
        return result;
    }

private:
    bool IsSecretId(const WideString &id) const { return !id.empty() && object_.IsSettingSecret(id); }
    bool IsSettingId(const WideString &id) const { return !id.empty() && object_.FindSetting(id) != nullptr; }

    void MaskLinesOfSecretIds(SAFEARRAY *table, const Shape &shape) {
        const ArrayView view(table);
        std::vector<LONG> idx = shape.First();
        do {
            if (IsSecretId(CellId(view.GetAt(idx).get()))) MaskLines(table, shape, idx);
        } while (shape.Next(idx));
    }

    // Every cell on a line through at, along each dimension, that is no setting ID itself.
    void MaskLines(SAFEARRAY *table, const Shape &shape, const std::vector<LONG> &at) {
        const ArrayView view(table);
        Variant mask = Variant::Str(kSecretMask);
        for (std::size_t d = 0; d < shape.bounds.size(); ++d) {
            std::vector<LONG> idx = at;
            const SAFEARRAYBOUND &b = shape.bounds[d];
            for (std::int64_t k = b.lLbound; k < static_cast<std::int64_t>(b.lLbound) + b.cElements; ++k) {
                idx[d] = static_cast<LONG>(k);
                if (idx == at || IsSettingId(CellId(view.GetAt(idx).get()))) continue;
                SafeArrayPutElement(table, idx.data(), mask.ptr());
            }
        }
    }

    const TBaseObject &object_;
};

}  // namespace

Variant MaskedSecrets(const Variant &value, const TBaseObject &object) { return Masker(object).Copy(value.get(), 0); }
