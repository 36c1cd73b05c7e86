// Gives the precompiled-header anchor libraries something to compile.
namespace { [[maybe_unused]] int pchAnchor; }
