#pragma once

// What the program is: its maker, name, version and addresses.

#include <QString>

struct ProgramInfoRecord {
    QString MakerName = QStringLiteral("Yarrowind Solutions");
    QString MakerURL;
    QString ProductName = QStringLiteral("Tandrevo");
    QString ProductVersion = QStringLiteral("1.0.0");
    QString ProductURL;
};

// The maker's and product's addresses come from the environment when set there (a test server
// for the update check), so they are read at every call.
ProgramInfoRecord ProgramInfo();
