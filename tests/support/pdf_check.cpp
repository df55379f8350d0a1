#include "support/pdf_check.h"
#include "support/home.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace TestSupport {

namespace {
constexpr double MmPerPoint = 25.4 / 72.0;
}

int QpdfCheck(const QString& path, QString* output)
{
    return Run(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}, output);
}

QMap<QString, QString> PdfInfo(const QString& path)
{
    QString output;
    Run(QStringLiteral("pdfinfo"), {path}, &output);
    QMap<QString, QString> fields;
    for (const QString& line : output.split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

QString PdfText(const QString& path, int first, int last)
{
    QStringList arguments{QStringLiteral("-layout")};
    if (first > 0)
        arguments << QStringLiteral("-f") << QString::number(first);
    if (last > 0)
        arguments << QStringLiteral("-l") << QString::number(last);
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
    return {};
}

QString CheckedPdfText(const QString& path)
{
    QString output;
    EXPECT_EQ(QpdfCheck(path, &output), 0) << output.toStdString();
    return PdfText(path);
}

} // namespace TestSupport
