#pragma once

// Small OpenGL helpers shared by everything that draws (the 3D renderer and the canvas).
// Sources are written once in the common subset of GLSL 3.30 core and GLSL ES 3.00: leave out the
// #version line and let BuildProgram put the right one in front for the current context.
//
// The frame is drawn into the renderer's own target (see RenderSystem), not the window: code that
// draws during World::Render must draw into the framebuffer that is bound and must not bind
// framebuffer 0. The viewport is set to the whole of Screen::width() x Screen::height().

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace engine::gl {

// "#version 330 core" for desktop GL, "#version 300 es" with default precisions for GLES.
std::string VersionPrefix();

// Compiles one stage (the version prefix is added). 0 with the compiler's log in error.
GLuint CompileShader(GLenum stage, std::string_view body, std::string_view name,
                     std::string* error);

// Compiles and links a vertex and a fragment body into a program. 0 with the stage that failed
// and the log in error.
GLuint BuildProgram(std::string_view name, std::string_view vertexBody,
                    std::string_view fragmentBody, std::string* error);

// The GL errors raised since the last call, as text ("GL_INVALID_ENUM ..."), empty when none.
std::string DrainErrors();
const char* ErrorName(GLenum error);

// A linked program with cached uniform locations. Move-only; deletes its program.
class ShaderProgram {
 public:
  ShaderProgram() = default;
  ~ShaderProgram();
  ShaderProgram(const ShaderProgram&) = delete;
  ShaderProgram& operator=(const ShaderProgram&) = delete;
  ShaderProgram(ShaderProgram&& other) noexcept;
  ShaderProgram& operator=(ShaderProgram&& other) noexcept;

  // False with the reason in error (also logged as an error line naming the program).
  bool Build(std::string_view name, std::string_view vertexBody, std::string_view fragmentBody,
             std::string* error = nullptr);
  bool valid() const { return id_ != 0; }
  GLuint id() const { return id_; }
  void Use() const { glUseProgram(id_); }

  // -1 for a uniform the program does not have (setting it is then a no-op, as in GL).
  GLint Location(const char* uniform) const;
  void Set(const char* uniform, int v) const { glUniform1i(Location(uniform), v); }
  void Set(const char* uniform, float v) const { glUniform1f(Location(uniform), v); }
  void Set(const char* uniform, const glm::vec2& v) const;
  void Set(const char* uniform, const glm::vec3& v) const;
  void Set(const char* uniform, const glm::vec4& v) const;
  void Set(const char* uniform, const glm::mat3& m) const;
  void Set(const char* uniform, const glm::mat4& m) const;

 private:
  void Release();
  GLuint id_ = 0;
  mutable std::unordered_map<std::string, GLint> locations_;
};

// RGBA8 2D texture from pixels (rows bottom to top). Linear filtering with mipmaps when
// mipmaps is true, clamp or repeat wrapping. Returns the texture name.
GLuint CreateTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps, bool repeat,
                     bool nearest = false);

}  // namespace engine::gl
