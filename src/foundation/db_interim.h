#pragma once

// Stand-ins for the stored-text scrambling and the password hash until the shared helpers
// land; same results as theirs.

#include <QString>

namespace DBInterim {

QString Encode(const QString& text);
QString Decode(const QString& stored);
QString HashPassword(const QString& password, const QString& salt);
QString MakeSalt();

} // namespace DBInterim
