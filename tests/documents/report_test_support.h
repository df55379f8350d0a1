#pragma once

// The base of the report tests: a fresh database, a fixed day and an output folder of its own.

#include "support/database.h"
#include "support/pdf_check.h"

#include "foundation/languages.h"

#include <QDateTime>

#include <functional>

namespace TestSupport {

class ReportTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        desktop->clock = QDateTime(QDate(2024, 3, 15), QTime(10, 30));
        static int counter = 0;
        outputFolder = MakeFolder(QStringLiteral("out%1").arg(++counter));
        settings.PDFOutputPath = outputFolder + QLatin1Char('/');
    }
    void UseGerman()
    {
        settings.Language = QStringLiteral("DE");
        Languages::LoadLanguage();
    }
    // The status field of a print: what it showed last.
    std::function<void(const QString&)> StatusSink()
    {
        return [this](const QString& text) { status = text; };
    }
    QString outputFolder;
    QString file; // the report file of the test's print
    QString status;
};

} // namespace TestSupport
