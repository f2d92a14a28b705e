// Keeps the game library non-empty until its first module lands.
namespace mirk { int placeholder() { return 0; } }
