#pragma once
// Colour tags that start every log line, and the helpers that write them.
// The message handler recognises the tags and strips them from err.log.
#include <QDebug>

namespace LogTag {
constexpr const char *Error = "\033[38;5;208m";   // errors and warnings (orange)
constexpr const char *Timing = "\033[38;5;11m";   // timing and closing lines (yellow)
constexpr const char *Compare = "\033[38;5;14m";  // comparison reports (cyan)
constexpr const char *Plain = "\033[0m";          // plain information
}

#define TLOG_ERROR qDebug() << LogTag::Error
#define TLOG_TIMING qDebug() << LogTag::Timing
#define TLOG_COMPARE qDebug() << LogTag::Compare
#define TLOG_INFO qDebug() << LogTag::Plain
