#pragma once

#include <QString>

// An upload is written under a hidden temporary name next to its destination and only
// moved to the destination when complete: ".", the destination's file name, ".", the
// session id, ".", 32 random hex digits and ".uploading".
QString uploadTempPath(const QString &destinationPath, const QString &sessionId);

// Removes the temporary upload files that a crash or a power loss left in the folder
// or its sub-folders; runs at start-up, before the server can receive anything. Only
// names of exactly the temporary form are touched, and symbolic links are not followed.
// Gives the number of files removed.
int removeStaleUploadFiles(const QString &folder);
