#pragma once

// Reading the PDFs we write with independent tools: qpdf and poppler's pdfinfo / pdftotext.

#include <QMap>
#include <QString>
#include <QStringList>

#include <vector>

namespace TestSupport {

// Exit code of `qpdf --check` (0 = sound), with its output.
int QpdfCheck(const QString& path, QString* output = nullptr);

// Saves the PDF again with qpdf in its place, as another tool saves a file it opened: qpdf
// writes the document information in its own order and form, with the arguments given in an
// object stream ("--object-streams=generate") or first in the file ("--linearize"). False, with
// qpdf's words, when qpdf fails.
bool SaveAgainWithQpdf(const QString& path, const QStringList& arguments = {},
                       QString* output = nullptr);

// Appends an incremental update to the PDF, as a viewer saves a note on it: the object under the
// next free number and a section of the cross-reference of its own, whose trailer leads back to
// the file's last and names the document information of before, or the new object when
// asInformation. False when the file names no trailer's entries to take over.
bool AppendUpdate(const QString& path, const QByteArray& object, bool asInformation = false);

// The fields of `pdfinfo` ("Title", "Author", "Pages", "Page size", ...), values trimmed.
QMap<QString, QString> PdfInfo(const QString& path);

// `pdftotext -layout` of the whole file, or of the pages first..last (1-based).
QString PdfText(const QString& path, int first = 0, int last = 0);

// One word of `pdftotext -bbox`, its box in millimetres from the page's top left corner.
struct PdfWord {
    int page = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    QString text;
};
std::vector<PdfWord> PdfWords(const QString& path);
// The first word with this text (on the page when page > 0); an empty word when none.
PdfWord FindWord(const std::vector<PdfWord>& words, const QString& text, int page = 0);

// Where a document's texts may stand, in millimetres from the page's edges: the writer's margins
// left, right and top, and below the footer at the bottom.
struct TextArea {
    double left = 10, top = 10, right = 10, bottom = 5;
};
// What `pdftotext -bbox` shows wrong with where the texts stand: every two words of a page whose
// boxes overlap or touch on a line, and every word outside the page's text area, one line each
// naming the page, the words and their boxes. Empty when every text stands clear.
QStringList TextLayoutFaults(const QString& path, const TextArea& area = {});

// What the file lost of the texts it was given: every word of the texts (split at blanks and line
// feeds) that no word of `pdftotext -bbox` holds whole, nor a run of words that spells it over
// following lines of one column or onto the next page (a word the document broke), and every
// word with a "…" that the texts do not hold. One line each; empty when nothing was lost.
QStringList LostWords(const QString& path, const QStringList& texts);

// All that a document's layout check finds wrong with the file, one line each: qpdf's complaint,
// the TextLayoutFaults and the LostWords of the texts. With TANDREVO_KEEP_PDFS naming a folder,
// the file is copied there to be looked at.
QStringList DocumentFaults(const QString& path, const QStringList& texts);
// Fails the test with the file's name and its first DocumentFaults when there are any.
void ExpectNoDocumentFaults(const QString& path, const QStringList& texts);

// Checks the file with qpdf and returns its layout text (fails the test when qpdf does).
QString CheckedPdfText(const QString& path);

} // namespace TestSupport
