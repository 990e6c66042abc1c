#pragma once
// Why a picture did not open, and what the user is told.

#include <QString>

enum class PictureFailure {
  Unreadable,   // missing, not readable, or no regular file (a folder, a named pipe, a device)
  TooLarge,     // its decoded image would take more memory than a picture may
  Unsupported,  // no picture of a format that can be read, or a damaged one
};

[[nodiscard]] QString pictureFailureMessage(PictureFailure failure);
