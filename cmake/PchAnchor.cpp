// Compiled where a target needs a source of its own: the shared precompiled
// headers, and the module made of libraries (taliro_module).
