#pragma once

#include "core/records/device.h"
#include "core/records/receive_session_state.h"
#include "core/services/image_viewer_args.h"

#include <QList>

namespace Glintpane {

class Container;
struct GalleryItem;

// A session of one text file that brought its text along: its end shows nothing.
bool isSingleTextPreview(const ReceiveSessionState &session);

// The images the sender brought that are not in the Trash, newest first, for the
// viewer to open on the one just received.
ImageViewerArgs senderImages(const QList<GalleryItem> &gallery, const Device &sender);

// Tells the user that images arrived, while the navigator is there to show it: the
// viewer opens on the sender's images when "preview_captures" is on and nothing is open
// over the root page but maybe a viewer, which it replaces; otherwise a snack bar offers
// to show them. Nothing else open is closed (a pairing request, an unsaved edit, a
// dialog).
void showArrivedImages(Container &container, const Device &sender);

} // namespace Glintpane
