#pragma once

// Which theme the user chose: the platform's brightness, always light or always dark.
enum class ThemeMode { system, light, dark };
