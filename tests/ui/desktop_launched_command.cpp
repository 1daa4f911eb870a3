#include "desktop_launched_command.h"

#include <glib.h>

QStringList launchedCommand(const QByteArray &entry)
{
    GKeyFile *file = g_key_file_new();
    QStringList argv;
    if (g_key_file_load_from_data(file, entry.constData(), gsize(entry.size()), G_KEY_FILE_NONE, nullptr)) {
        gchar *exec = g_key_file_get_string(file, "Desktop Entry", "Exec", nullptr);
        const QByteArray expanded = QByteArray(exec ? exec : "").replace("%%", "%");
        gchar **parsed = nullptr;
        if (g_shell_parse_argv(expanded.constData(), nullptr, &parsed, nullptr)) {
            for (gchar **arg = parsed; *arg; ++arg)
                argv << QString::fromUtf8(*arg);
            g_strfreev(parsed);
        }
        g_free(exec);
    }
    g_key_file_free(file);
    return argv;
}
