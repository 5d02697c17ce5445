// Identifies the build in logs and in the tools' output.
namespace wintrovale {
const char* gameVersion() { return "0.1.0"; }
}  // namespace wintrovale
