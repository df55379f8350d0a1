#pragma once

// Shared helpers of the writer's tests: files, independent readers, page contents.

#include "pdf/pdf.h"
#include "pdf/pdf_state.h"
#include "support/home.h"

#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace PdfTest {

inline Pdf::DateTime FixedClock()
{
    return {2024, 1, 31, 15, 45, 2};
}

inline std::string TempPath(const std::string& name)
{
    return (TestSupport::HomeFolder() + "/" + QString::fromStdString(name)).toStdString();
}

inline std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Exit code of qpdf --check, with its output on failure.
inline int QpdfCheck(const std::string& path, QString* output = nullptr)
{
    return TestSupport::Run("qpdf", {"--check", QString::fromStdString(path)}, output);
}

inline std::string PdfToText(const std::string& path, const QStringList& options = {})
{
    QString output;
    QStringList arguments = options;
    arguments << QString::fromStdString(path) << "-";
    TestSupport::Run("pdftotext", arguments, &output);
    return output.toStdString();
}

// Starts each test with a fresh document of its own, dated by the fixed clock.
class WriterTest : public ::testing::Test {
protected:
    void SetUp() override { doc.SetClock(&FixedClock); }
    void TearDown() override { doc.FreeOutput(); }

    // Saves the open document and checks it with qpdf; returns the file's bytes.
    std::string SaveChecked(const std::string& name)
    {
        const std::string path = TempPath(name);
        doc.SetErrorCode(0);
        doc.Save(path);
        EXPECT_EQ(doc.GetErrorCode(), 0) << doc.GetErrorMessage();
        QString output;
        EXPECT_EQ(QpdfCheck(path, &output), 0) << output.toStdString();
        return ReadFile(path);
    }

    // The content stream of a page of the open document so far.
    std::string Content(int page)
    {
        const Pdf::Buffer& b = doc.Internals().Pages.at(static_cast<std::size_t>(page - 1)).Content;
        return std::string(reinterpret_cast<const char*>(b.Data),
                           static_cast<std::size_t>(b.Length));
    }

    // The lines of a page's content stream.
    std::vector<std::string> ContentLines(int page)
    {
        std::vector<std::string> lines;
        std::istringstream in(Content(page));
        std::string line;
        while (std::getline(in, line))
            lines.push_back(line);
        return lines;
    }

    Pdf::Document doc;
};

} // namespace PdfTest
