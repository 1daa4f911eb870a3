// The platform's save dialog (the desktop portal's where the session has one, else
// Qt's own), asked for one file: it starts in `folder` with the name of
// `suggestedFile`, every time it opens.
import QtQuick
import QtQuick.Dialogs
import Glintpane.Ui

FileDialog {
    id: dialog

    property url folder
    property url suggestedFile

    function ask() {
        currentFolder = folder;
        selectedFile = suggestedFile;
        open();
    }

    fileMode: FileDialog.SaveFile
    acceptLabel: Texts.common.save
}
