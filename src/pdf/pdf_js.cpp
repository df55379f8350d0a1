// Document JavaScript and viewer preferences.

#include "pdf/pdf_extras_util.h"
#include "pdf/pdf_state.h"

namespace Pdf {

namespace {
std::string Int(long long v)
{
    return std::to_string(v);
}
} // namespace

void Document::SetJavaScript(const std::string& script)
{
    writer_->Doc.JavaScriptText = script;
}

bool Document::IncludeJavaScriptFile(const std::string& file)
{
    // A script is small; the bound keeps an odd file from filling the memory.
    constexpr std::int64_t MaxScriptFileSize = 16 * 1024 * 1024;
    std::string bytes;
    if (!ReadWholeFile(file, MaxScriptFileSize, bytes))
        return false;
    // An empty file counts as success but leaves any script set earlier unchanged.
    if (bytes.empty())
        return true;
    // One character per byte.
    std::u16string script;
    script.reserve(bytes.size());
    // Each byte becomes the code point of the same value, so byte 0xE9 becomes U+00E9 and then two
    // UTF-8 bytes (C3 A9) in the stored text.
    for (unsigned char c : bytes)
        script.push_back(static_cast<char16_t>(c));
    writer_->Doc.JavaScriptText = ToUtf8(script);
    return true;
}

void Writer::PutJavaScript()
{
    if (Doc.JavaScriptText.empty())
        return;
    // Writes two objects: a names dictionary at j and the JavaScript action it points to at j + 1.
    // The reference j + 1 holds only because the second NewObject follows with no other object in
    // between. The catalog later points to j through JavaScriptObject.
    NewObject();
    const int j = Doc.ObjectCount;
    Doc.JavaScriptObject = j;
    Out("<<");
    Out("/Names [(EmbeddedJS) " + Int(j + 1) + " 0 R ]");
    Out(">>");
    Out("endobj");
    NewObject();
    Out("<<");
    Out("/S /JavaScript");
    Out("/JS " + PdfTextString(Doc.JavaScriptText));
    Out(">>");
    Out("endobj");
    // A pending tree exists only when PutEmbeddedFiles ran first and saw a script. In that case
    // the single names dictionary holding both entries is written here and recorded as
    // NamesObject.
    if (PendingEmbeddedFilesTree != 0) {
        NewObject();
        Doc.NamesObject = Doc.ObjectCount;
        Out("<</EmbeddedFiles " + Int(PendingEmbeddedFilesTree) + " 0 R /JavaScript " + Int(j) +
            " 0 R>>");
        Out("endobj");
    }
}

void Writer::CatalogViewerPreferences()
{
    const std::string& prefs = Doc.ViewerPreferences;
    // The zoom mode may have set full screen already: one /PageMode only.
    if (prefs.find("FullScreen") != std::string::npos && Doc.ZoomMode != -4)
        Out("/PageMode /FullScreen");
    if (prefs.empty())
        return;
    Out("/ViewerPreferences<<");
    static const std::pair<const char*, const char*> words[] = {
        {"HideMenubar", "/HideMenubar true"},   {"HideToolbar", "/HideToolbar true"},
        {"HideWindowUI", "/HideWindowUI true"}, {"DisplayDocTitle", "/DisplayDocTitle true"},
        {"CenterWindow", "/CenterWindow true"}, {"FitWindow", "/FitWindow true"},
    };
    // Matching is by case-sensitive substring in any order, so "FitWindow,HideToolbar" writes two
    // entries, and a word repeated in the preferences still gives one line.
    for (const auto& [word, line] : words)
        if (prefs.find(word) != std::string::npos)
            Out(line);
    // This entry is written only when there are outlines and full screen comes either from the
    // preferences or from the zoom mode.
    if (!Outlines.empty() && (prefs.find("FullScreen") != std::string::npos || Doc.ZoomMode == -4))
        Out("/NonFullScreenPageMode /UseOutlines");
    Out(">>");
}

void Writer::CatalogJavaScript()
{
    // With attached files the script shares their names dictionary (the catalog's /Names).
    if (Doc.JavaScriptText.empty() || PendingEmbeddedFilesTree != 0)
        return;
    // JavaScriptObject is set by PutJavaScript, so this line gives a valid reference only once
    // that method has run.
    Out("/Names <</JavaScript " + Int(Doc.JavaScriptObject) + " 0 R>>");
}

} // namespace Pdf
