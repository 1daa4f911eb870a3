#pragma once

#include <QString>

namespace Glintpane {

// An upload is written under a temporary name and only moved to its destination when
// complete. The temporary files lie in a folder of their own beside the Gallery folder,
// never among the received files: no name a peer chooses can be taken for one (and so
// removed at the next start), and the temporary name does not lengthen the final one.

// The folder of unfinished uploads into `galleryFolder`: the Gallery folder's own path
// followed by ".uploads" (beside it, on the same disk in the usual case).
QString uploadTempFolder(const QString &galleryFolder);

// A new temporary path in `tempFolder` for an upload of the session: the session id,
// ".", 32 random hex digits and ".uploading". Creates the folder when missing; throws
// FileSystemError when it cannot (outOfSpace when the disk is full).
QString uploadTempPath(const QString &tempFolder, const QString &sessionId);

// A new temporary path in `tempFolder` for a file on its way into the Gallery from this
// device (a capture that is kept, an imported file): 32 random hex digits and
// ".landing". It is written whole there, then moved to a free name in the Gallery.
// Creates the folder as uploadTempPath does.
QString landingTempPath(const QString &tempFolder);

// Removes the temporary upload files that a crash or a power loss left in the folder
// of unfinished uploads; runs at start-up, before the server can receive anything. Only
// names of the temporary form are touched, and symbolic links are not followed.
// Gives the number of files removed.
int removeStaleUploadFiles(const QString &tempFolder);

// Removes the files that a crash left on their way into the Gallery (landingTempPath);
// runs at start-up before anything can import or capture. Gives the number removed.
int removeStaleLandingFiles(const QString &tempFolder);

} // namespace Glintpane
