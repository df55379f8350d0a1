#pragma once

// The start-up's progress, for whoever watches a real process start (off unless the logging
// rules switch "tandrevo.startup" on, e.g. QT_LOGGING_RULES="tandrevo.startup.info=true").

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(StartupTrace)
