// Placeholder unit until the engine's files land.
namespace xbase {}
