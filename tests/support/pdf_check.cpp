/*
 * Checks the PDFs the program writes with outside tools, each run through Run and its output
 * parsed here. qpdf checks the structure and can save a file again. An incremental update can be
 * appended by hand, the way a viewer saves one. pdfinfo gives fields and pdftotext gives text and
 * word boxes, converted from points to millimetres. The word boxes drive two checks: words outside
 * the margins or touching on a line, and words of the given texts that the file no longer shows
 * whole. DocumentFaults gathers all of them for a test.
 */
#include "support/pdf_check.h"
#include "support/home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {
// 25.4 mm to the inch over 72 points to the inch: a box edge at 72 pt lies 25.4 mm from the edge.
constexpr double MmPerPoint = 25.4 / 72.0;
}

int QpdfCheck(const QString& path, QString* output)
{
    return Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, output);
}

bool SaveAgainWithQpdf(const QString& path, const QStringList& arguments, QString* output)
{
    // qpdf writes a second file beside the first; the first is replaced only when qpdf succeeded,
    // so on failure it stays as it was.
    const QString saved = path + QStringLiteral(".saved");
    // qpdf's exit code 3 is a warning about a file it wrote all the same.
    const int code = Run(QStringLiteral("qpdf"), QStringList(arguments) << path << saved, output);
    if (code != 0 && code != 3)
        return false;
    // QFile::rename does not overwrite an existing file, so the old one must go first.
    QFile::remove(path);
    return QFile::rename(saved, path);
}

bool AppendUpdate(const QString& path, const QByteArray& object, bool asInformation)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite))
        return false;
    // Reading everything leaves the position at the end, so the write below appends.
    const QByteArray bytes = file.readAll();
    // The last trailer's entries, as a table's trailer or a cross-reference stream holds them.
    const auto last = [&bytes](const char* pattern) -> QByteArray {
        QByteArray found;
        auto matches =
            QRegularExpression(QLatin1String(pattern)).globalMatch(QString::fromLatin1(bytes));
        while (matches.hasNext())
            found = matches.next().captured(1).toLatin1();
        return found;
    };
    const QByteArray previous = last("startxref\\s+(\\d+)");
    const QByteArray size = last("/Size\\s+(\\d+)");
    const QByteArray root = last("/Root\\s+(\\d+ \\d+ R)");
    const QByteArray info = last("/Info\\s+(\\d+ \\d+ R)");
    if (previous.isEmpty() || size.isEmpty() || root.isEmpty() || info.isEmpty())
        return false;
    // /Size is one past the highest object number, so it is the next free number: with /Size 12
    // the note becomes "12 0 obj" and the new trailer says /Size 13.
    const QByteArray number = size;
    QByteArray update = "\n";
    // The object's byte offset: the old length plus the newline written before it, so a 1000-byte
    // file puts it at 1001, written "0000001001" in the section.
    const qint64 at = bytes.size() + update.size();
    update += number + " 0 obj\n" + object + "\nendobj\n";
    const qint64 xref = bytes.size() + update.size();
    // A subsection with one entry for that number: a ten-digit offset, generation 00000 and "n"
    // for in use; /Prev points back to the previous section.
    update += "xref\n" + number + " 1\n" + QByteArray::number(at).rightJustified(10, '0') +
              " 00000 n \n" + "trailer\n<< /Size " + QByteArray::number(size.toLongLong() + 1) +
              " /Root " + root + " /Info " + (asInformation ? number + " 0 R" : info) + " /Prev " +
              previous + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return file.write(update) == update.size();
}

QMap<QString, QString> PdfInfo(const QString& path)
{
    QString output;
    // The exit code is not looked at; when pdfinfo fails the output has no fields and the map
    // comes back empty.
    Run(QStringLiteral("pdfinfo"), {path}, &output);
    QMap<QString, QString> fields;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        // Split at the first colon only; a line with none, or one that starts with it, is skipped.
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

QString PdfText(const QString& path, int first, int last)
{
    QStringList arguments{QStringLiteral("-layout")};
    // Zero or less leaves that end of the range open.
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
    // "-" sends the text to standard output, which Run collects.
    arguments << path << QStringLiteral("-");
    QString output;
    Run(QStringLiteral("pdftotext"), arguments, &output);
    return output;
}

std::vector<PdfWord> PdfWords(const QString& path)
{
    QString output;
    Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, &output);
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
        "(.*)</word>"));
    std::vector<PdfWord> words;
    // Counted on each page tag, so the first page's words get 1; a word seen before any page tag
    // would get 0.
    int page = 0;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        if (line.contains(QStringLiteral("<page ")))
            ++page;
        const QRegularExpressionMatch match = word.match(line);
        if (!match.hasMatch())
            continue;
        PdfWord w;
        w.page = page;
        w.xMin = match.captured(1).toDouble() * MmPerPoint;
        w.yMin = match.captured(2).toDouble() * MmPerPoint;
        w.xMax = match.captured(3).toDouble() * MmPerPoint;
        w.yMax = match.captured(4).toDouble() * MmPerPoint;
        // Undoes the XML escapes pdftotext writes into the word text.
        w.text = match.captured(5)
                     .replace(QStringLiteral("&amp;"), QStringLiteral("&"))
                     .replace(QStringLiteral("&lt;"), QStringLiteral("<"))
                     .replace(QStringLiteral("&gt;"), QStringLiteral(">"))
                     .replace(QStringLiteral("&quot;"), QStringLiteral("\""));
        words.push_back(w);
    }
    return words;
}

PdfWord FindWord(const std::vector<PdfWord>& words, const QString& text, int page)
{
    for (const PdfWord& w : words)
        if (w.text == text && (page <= 0 || w.page == page))
            return w;
    // A default word: page 0 and empty text, which tests can check for.
    return {};
}

namespace {

struct PageWords {
    double width = 0, height = 0; // millimetres
    std::vector<PdfWord> words;
};

// Reads the page sizes from the page tags of one pdftotext run, then sorts the words of a second
// run by their 1-based page number; a word numbered outside the pages found is dropped.
std::vector<PageWords> PagesWithWords(const QString& path)
{
    QString output;
    Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), path, QStringLiteral("-")}, &output);
    static const QRegularExpression pageTag(
        QStringLiteral("<page width=\"([\\d.]+)\" height=\"([\\d.]+)\">"));
    std::vector<PageWords> pages;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const QRegularExpressionMatch match = pageTag.match(line);
        if (match.hasMatch())
            pages.push_back({match.captured(1).toDouble() * MmPerPoint,
                             match.captured(2).toDouble() * MmPerPoint,
                             {}});
    }
    for (const PdfWord& word : PdfWords(path))
        if (word.page >= 1 && word.page <= static_cast<int>(pages.size()))
            pages[static_cast<std::size_t>(word.page - 1)].words.push_back(word);
    return pages;
}

QString Describe(const PdfWord& w)
{
    return QStringLiteral("\"%1\" [%2..%3 x %4..%5]")
        .arg(w.text)
        .arg(w.xMin, 0, 'f', 2)
        .arg(w.xMax, 0, 'f', 2)
        .arg(w.yMin, 0, 'f', 2)
        .arg(w.yMax, 0, 'f', 2);
}

} // namespace

QStringList TextLayoutFaults(const QString& path, const TextArea& area)
{
    // Words on one line closer than this have run into each other; a blank is wider.
    constexpr double MinGap = 0.2;
    // The boxes' own rounding.
    constexpr double Tolerance = 0.05;
    QStringList faults;
    const std::vector<PageWords> pages = PagesWithWords(path);
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const PageWords& page = pages[p];
        const QString where = QStringLiteral("page %1: ").arg(p + 1);
        for (std::size_t i = 0; i < page.words.size(); ++i) {
            const PdfWord& a = page.words[i];
            // Outside the area when past a margin by more than the rounding; with a page 210 mm
            // wide and a right margin of 10, an xMax above 200.05 is a fault.
            if (a.xMin < area.left - Tolerance || a.xMax > page.width - area.right + Tolerance ||
                a.yMin < area.top - Tolerance || a.yMax > page.height - area.bottom + Tolerance)
                faults << where + Describe(a) + QStringLiteral(" outside the margins");
            // Each pair once, j after i, reported under the earlier word.
            for (std::size_t j = i + 1; j < page.words.size(); ++j) {
                const PdfWord& b = page.words[j];
                // across is how far the two boxes overlap top to bottom (they share a line when it
                // is positive); apart is the horizontal gap, negative when they overlap. With a at
                // x 10..20 and b at 20.1..30 on one line, apart is 0.1, below 0.2, so it is a
                // fault.
                const double across = std::min(a.yMax, b.yMax) - std::max(a.yMin, b.yMin);
                const double apart = std::max(a.xMin, b.xMin) - std::min(a.xMax, b.xMax);
                if (across > Tolerance && apart < MinGap)
                    faults << where + Describe(a) + QStringLiteral(" runs into ") + Describe(b);
            }
        }
    }
    return faults;
}

namespace {

// Whether the word b may be where a document went on with a broken word a: on a following line
// of the page that starts left of a's end, or on the next page.
bool GoesOnWith(const PdfWord& a, const PdfWord& b)
{
    // Any word of the next page may carry on the broken word.
    if (b.page == a.page + 1)
        return true;
    // On the same page it must start 1 to 10 mm lower than a and left of a's right end.
    return b.page == a.page && b.yMin > a.yMin + 1 && b.yMin < a.yMin + 10 && b.xMin < a.xMax;
}

// Whether words after the one at `last` spell the rest of a broken word.
bool SpellsRest(const std::vector<PdfWord>& words, std::size_t last, QStringView rest, int depth)
{
    // Caps the recursion when many short words keep matching pieces of the rest.
    if (depth > 50)
        return false;
    // The scan stops past the next page; words come in pdftotext's order.
    for (std::size_t j = last + 1; j < words.size() && words[j].page <= words[last].page + 1; ++j) {
        const PdfWord& w = words[j];
        if (w.text.isEmpty() || !GoesOnWith(words[last], w))
            continue;
        // The rest is spelled once a word begins with it; trailing text such as a comma after it
        // is allowed.
        if (w.text.startsWith(rest))
            return true;
        // A word that is only a middle piece of the rest; the search goes on from it with what
        // remains.
        if (rest.startsWith(w.text) && SpellsRest(words, j, rest.mid(w.text.size()), depth + 1))
            return true;
    }
    return false;
}

bool ShownWhole(const std::vector<PdfWord>& words, const QString& word)
{
    for (std::size_t i = 0; i < words.size(); ++i) {
        const QString& text = words[i].text;
        if (text.contains(word))
            return true;
        // Tries every split from the longest head this word can end with down to one letter:
        // "Thera" at the end of a word leaves "pist" of "Therapist" to find. n stops at the word's
        // length minus one, so the rest is never empty.
        for (qsizetype n = std::min(text.size(), word.size() - 1); n >= 1; --n)
            if (text.endsWith(QStringView(word).left(n)) &&
                SpellsRest(words, i, QStringView(word).mid(n), 0))
                return true;
    }
    return false;
}

} // namespace

QStringList LostWords(const QString& path, const QStringList& texts)
{
    const std::vector<PdfWord> words = PdfWords(path);
    QStringList lost;
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    // Each distinct word is checked and reported once, however often the texts hold it.
    QSet<QString> seen;
    for (const QString& text : texts)
        for (const QString& word : text.split(blanks, Qt::SkipEmptyParts))
            if (!seen.contains(word)) {
                seen.insert(word);
                if (!ShownWhole(words, word))
                    lost << QStringLiteral("lost: ") + word;
            }
    const bool typed = std::any_of(texts.begin(), texts.end(), [](const QString& text) {
        // When a given text holds an ellipsis itself, ellipses in the file are not reported as
        // shortened.
        return text.contains(QChar(0x2026));
    });
    for (const PdfWord& w : words)
        if (!typed && w.text.contains(QChar(0x2026)))
            lost << QStringLiteral("shortened on page %1: ").arg(w.page) + w.text;
    return lost;
}

QStringList DocumentFaults(const QString& path, const QStringList& texts)
{
    QStringList faults;
    QString output;
    if (QpdfCheck(path, &output) != 0)
        faults << QStringLiteral("qpdf: ") + output;
    // The text area is the default TextArea.
    faults << TextLayoutFaults(path) << LostWords(path, texts);
    const QString keep = qEnvironmentVariable("TANDREVO_KEEP_PDFS");
    if (!keep.isEmpty()) {
        const QString copy = QDir(keep).filePath(QFileInfo(path).fileName());
        // QFile::copy does not overwrite, so an earlier copy of the same name is removed first.
        QFile::remove(copy);
        QFile::copy(path, copy);
    }
    return faults;
}

void ExpectNoDocumentFaults(const QString& path, const QStringList& texts)
{
    const QStringList faults = DocumentFaults(path, texts);
    // At most 20 faults are shown so a bad file does not flood the output.
    EXPECT_TRUE(faults.isEmpty()) << QFileInfo(path).fileName().toStdString() << ":\n"
                                  << faults.mid(0, 20).join('\n').toStdString();
}

QString CheckedPdfText(const QString& path)
{
    QString output;
    EXPECT_EQ(QpdfCheck(path, &output), 0) << output.toStdString();
    // The text comes back even when qpdf failed, so the test can go on with its other checks.
    return PdfText(path);
}

} // namespace TestSupport
