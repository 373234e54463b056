// Case folding, trimming and code-page helpers of the template code.
#include "templates/template_text.h"

#include "platform/codepage.h"

namespace templates {

// Each capital maps by a fixed offset: 'A' 0x41 to 0x61 and А 0x410 to 0x430 by 0x20, Ё 0x401 to
// 0x451 by 0x50; anything else is unchanged.
OLECHAR FoldCase(OLECHAR c) {
    if (c >= 'A' && c <= 'Z') return static_cast<OLECHAR>(c + 0x20);
    if (c >= 0x0410 && c <= 0x042F) return static_cast<OLECHAR>(c + 0x20);  // А-Я
    if (c >= 0x0400 && c <= 0x040F) return static_cast<OLECHAR>(c + 0x50);  // Ѐ-Џ, Ё
    return c;
}

bool SameTextCI(WideStringView a, WideStringView b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (FoldCase(a[i]) != FoldCase(b[i])) return false;
    return true;
}

// Every code unit up to 0x20 counts as blank, which covers the space and control characters.
WideString TrimText(WideStringView s) {
    size_t b = 0, e = s.size();
    while (b < e && s[b] <= ' ') ++b;
    while (e > b && s[e - 1] <= ' ') --e;
    return WideString(s.substr(b, e - b));
}

WideString AnsiToWide(std::string_view bytes) { return platform::CodePageToWide(platform::CodePage::Cp1251, bytes); }

}  // namespace templates
