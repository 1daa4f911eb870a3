// A loader that builds its item the first time `when` holds and keeps it from then on,
// so nothing that is not shown yet costs the window its first frame.
import QtQuick

Loader {
    property bool when: false

    active: false
    onWhenChanged: if (when) active = true
    Component.onCompleted: if (when) active = true
}
