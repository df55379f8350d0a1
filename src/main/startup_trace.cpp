/*
 * Defines the start-up logging category; messages below warnings are off by default.
 */
#include "main/startup_trace.h"

Q_LOGGING_CATEGORY(StartupTrace, "tandrevo.startup", QtWarningMsg)
