#pragma once
// The file that the portal's answer names as the still. The portal makes a copy for each request,
// which is the program's to remove once read; but a portal can name any file, and what it names
// may be the user's. So the file is read only where it is a local regular file, and removed only
// where it loaded as the still, came into being for this request and is reached through no link.

#include <QImage>
#include <QString>
#include <chrono>

// The still in the file that uri names, or a null image. requested: when the request was made.
[[nodiscard]] QImage takeStillFile(const QString& uri,
                                   std::chrono::system_clock::time_point requested);
