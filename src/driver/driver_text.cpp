// TDriver's text printing: free text with the cut marker, a template document rendered from the
// host's data, a copy of a stored document, and the line helpers they share (empty lines, a list
// of text lines and QR codes). None of them is a fiscal document.
#include "common/Common.Log.h"
#include "driver/uDriver.h"
#include "registrar/uCommonUtils.h"
#include "templates/template_store.h"
#include "templates/uTemplateObj.h"

using registrar::WideToAnsi;

namespace {

constexpr std::uint8_t kStorageReportMode = 6;
// Paper fed before a cut, so the last line clears the cutter.
constexpr int kFeedBeforeCut = 8;
constexpr int kFeedAfterCopy = 6;
constexpr std::int32_t kSlipDestination = 1;
// Document numbers go to the registrar as eight BCD digits; a negative or longer number would reach
// it as another document's number, so it is refused instead.
constexpr std::int32_t kLastDocumentNumber = 99999999;

// The lines of a text split at CR LF, at a lone CR and at a lone LF. A break at the very end
// starts no further line, and an empty text has no lines.
std::vector<WideString> SplitLines(WideStringView text) {
    std::vector<WideString> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = start;
        while (end < text.size() && text[end] != OLECHAR('\r') && text[end] != OLECHAR('\n')) ++end;
        lines.emplace_back(text.substr(start, end - start));
        if (end < text.size() && text[end] == OLECHAR('\r') && end + 1 < text.size() && text[end + 1] == OLECHAR('\n'))
            ++end;
        start = end + 1;
    }
    return lines;
}

}  // namespace

std::int32_t TDriver::FeedLines(TDevice &Device, int Count) {
    for (int i = 0; i < Count; ++i) {
        const std::int32_t r = Device.PrintString(std::string());
        if (r != 0) return r;
    }
    return 0;
}

std::int32_t TDriver::PrintLines(TDevice &Device, const std::vector<TPrintLine> &List) {
    for (const TPrintLine &line : List) {
        if (line.IsQRCode) {
            Device.PrintQRCode(line.Text);
            continue;
        }
        const std::int32_t r = Device.PrintString(WideToAnsi(line.Text));
        if (r != 0) return r;
    }
    return 0;
}

std::int32_t TDriver::PrintText(const WideString &Text, bool NoCut, std::int32_t, WideString &ResultDescription) {
    return RunOperation(OLESTR("PrintText"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        for (const WideString &line : SplitLines(Text)) {
            // A line holding the marker is not printed: it cuts the paper there, whatever the
            // cut settings say, since the host asked for that cut in the text itself.
            if (!FCutMarker.empty() && line.find(FCutMarker) != WideString::npos) {
                FeedLines(d, kFeedBeforeCut);
                d.Cut(false);
                continue;
            }
            const std::int32_t r = d.PrintString(WideToAnsi(line));
            if (r != 0) return r;
        }
        if (!NoCut) {
            FeedLines(d, kFeedBeforeCut);
            if (!FDisableCut) d.Cut(false);
        }
        return 0;
    });
}

std::int32_t TDriver::PrintTemplateDocument(const Variant &TemplateParameters, std::int32_t TemplateNumber,
                                            std::int32_t PrintDestination, bool NoCut,
                                            WideString &ResultDescription) {
    // Its own start and result lines; the link is opened by the PrintText inside.
    static constexpr OLECHAR kName[] = OLESTR("PrintTemplateDocument");
    ResultDescription.clear();
    TLog::StartLine(kDriverLogCaption, WideString(OLESTR("Start ")) + kName);
    Variant sections;
    WideString description;
    std::int32_t r = templates::FindTemplate(TemplateNumber, FDeviceID, sections, description);
    if (r == 0) {
        const int width =
            PrintDestination == kSlipDestination ? GetSettingValueInt(OLESTR("MaxSlipRowLength")) : FLineLen;
        WideString text;
        try {
            text = templates::RenderTemplate(sections.get(), TemplateParameters.get(), width);
        } catch (...) {
            FinishOperation(kName, kResultUnknownError, CurrentExceptionText(), ResultDescription);
            throw;
        }
        r = PrintText(text, NoCut, PrintDestination, ResultDescription);
    }
    const WideString printed = ResultDescription;  // the text PrintText gave its code
    FinishOperation(kName, r, printed, ResultDescription);
    return r;
}

std::int32_t TDriver::PrintDocumentCopy(std::int32_t Num, WideString &ResultDescription) {
    return RunOperation(OLESTR("PrintDocumentCopy"), ResultDescription, [&](TDevice &d, WideString &) -> std::int32_t {
        if (Num < 0 || Num > kLastDocumentNumber) return kResultBadParameters;
        std::int32_t r = d.EnterMode(kStorageReportMode, std::string());
        if (r == 0) r = d.PrintDocByNum(Num);
        d.ExitMode();
        FeedLines(d, kFeedAfterCopy);
        if (!FDisableCut) d.Cut(false);
        return r;
    });
}
