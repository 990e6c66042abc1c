#pragma once
// The screen cast's restore token: the portal hands one out with each started session, and a
// later session that passes it back skips the chooser. It is a secret of the user's (it lets the
// program see the screen unasked), so it lives in a file of its own, readable by the user alone,
// under the state folder rather than among the settings a user edits and copies.

#include <QString>

// $XDG_STATE_HOME/tintora/screencast-token, by default under ~/.local/state.
[[nodiscard]] QString castTokenPath();

// The token kept in the file; empty when the file is missing, unreadable or not a token.
[[nodiscard]] QString readCastToken(const QString& path);
// Replaces the file at once (a reader finds the old token or the new one, never a part), mode
// 0600, making its folder (0700) when needed. An empty or malformed token is not written.
bool writeCastToken(const QString& path, const QString& token);
void dropCastToken(const QString& path);
