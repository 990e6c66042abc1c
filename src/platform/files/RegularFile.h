#pragma once
// Opening a file to read only when it is a regular file (or a link to one). A named pipe would
// block an ordinary open until some writer came, and a device may act on being opened, so neither
// is ever opened; a path that is swapped for one between the check and the open is caught too.

#include <QFile>
#include <QString>

// Opens file read-only on path; false, with file left closed, when path is missing, unreadable or
// no regular file.
bool openRegularFile(const QString& path, QFile& file);
