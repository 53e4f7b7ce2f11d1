#pragma once
// The web build draws through WebGL 2, which is OpenGL ES 3.0: its header gives every entry
// point the renderer calls, with no loader. These two answer what the loader answers natively.
#include <GLES3/gl3.h>

static inline bool epoxy_is_desktop_gl(void) { return false; }
static inline int epoxy_gl_version(void) { return 30; }
