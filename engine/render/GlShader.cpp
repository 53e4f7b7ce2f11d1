/*
 * Compiles and links shaders, sets uniforms and uploads textures through OpenGL. BuildProgram
 * compiles both stages with CompileShader and links them; ShaderProgram owns the result and
 * remembers its uniform locations. A failed step returns 0 with a message, which
 * ShaderProgram::Build logs and turns into false. GL work here needs a current context, and that
 * includes destroying a ShaderProgram that still holds a program.
 */
#include "engine/render/GlShader.h"

#include <glm/gtc/type_ptr.hpp>

#include "engine/core/Log.h"

namespace engine::gl {

// GLSL wants the version line first, so shader bodies must not bring their own, and they must keep
// to what both dialects accept. The ES header also sets a float precision, which ES fragment
// shaders lack by default.
std::string VersionPrefix() {
  if (epoxy_is_desktop_gl()) return "#version 330 core\n";
  return "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision mediump "
         "sampler2D;\n";
}

namespace {
std::string InfoLog(GLuint object, bool program) {
  GLint length = 0;
  if (program)
    glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else
    glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The length counts the terminating null, so 1 means an empty log.
  if (length <= 1) return "(no log)";
  std::string log(static_cast<size_t>(length), '\0');
  if (program)
    glGetProgramInfoLog(object, length, nullptr, log.data());
  else
    glGetShaderInfoLog(object, length, nullptr, log.data());
  while (!log.empty() && (log.back() == '\0' || log.back() == '\n')) log.pop_back();
  return log;
}
}  // namespace

// The caller owns the returned shader and must delete it. The name serves only to label messages.
GLuint CompileShader(GLenum stage, std::string_view body, std::string_view name,
                     std::string* error) {
  const std::string source = VersionPrefix() + std::string(body);
  GLuint shader = glCreateShader(stage);
  if (shader == 0) {
    if (error) *error = std::string(name) + ": glCreateShader failed (" + DrainErrors() + ")";
    return 0;
  }
  const char* text = source.c_str();
  // With no lengths given, GL reads up to the terminator, which the std::string copy has and a
  // string_view need not have.
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok != GL_TRUE) {
    // The log has to be read before the shader is deleted below.
    if (error)
      *error = std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
               " shader did not compile: " + InfoLog(shader, false);
    glDeleteShader(shader);
    return 0;
  }
  return shader;
}

GLuint BuildProgram(std::string_view name, std::string_view vertexBody,
                    std::string_view fragmentBody, std::string* error) {
  GLuint vs = CompileShader(GL_VERTEX_SHADER, vertexBody, name, error);
  if (!vs) return 0;
  GLuint fs = CompileShader(GL_FRAGMENT_SHADER, fragmentBody, name, error);
  if (!fs) {
    // The vertex stage has already compiled by now and would leak without this.
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders are only marked for deletion and go when the program does. Doing this before
  // the link check covers both success and failure.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok != GL_TRUE) {
    if (error) *error = std::string(name) + " program did not link: " + InfoLog(program, true);
    glDeleteProgram(program);
    return 0;
  }
  return program;
}

const char* ErrorName(GLenum error) {
  switch (error) {
    case GL_NO_ERROR:
      return "GL_NO_ERROR";
    case GL_INVALID_ENUM:
      return "GL_INVALID_ENUM";
    case GL_INVALID_VALUE:
      return "GL_INVALID_VALUE";
    case GL_INVALID_OPERATION:
      return "GL_INVALID_OPERATION";
    case GL_INVALID_FRAMEBUFFER_OPERATION:
      return "GL_INVALID_FRAMEBUFFER_OPERATION";
    case GL_OUT_OF_MEMORY:
      return "GL_OUT_OF_MEMORY";
    default:
      return "GL error";
  }
}

// Reading an error also clears it, so later checks start afresh. The result is empty when nothing
// was pending.
std::string DrainErrors() {
  std::string out;
  // Bounded: a lost context can report errors forever.
  for (int i = 0; i < 16; ++i) {
    GLenum e = glGetError();
    if (e == GL_NO_ERROR) break;
    if (!out.empty()) out += ", ";
    out += ErrorName(e);
  }
  return out;
}

ShaderProgram::~ShaderProgram() {
  Release();
}

ShaderProgram::ShaderProgram(ShaderProgram&& other) noexcept
    : id_(other.id_), locations_(std::move(other.locations_)) {
  // Leaves the source owning nothing, so its destructor does not delete the program that has just
  // moved.
  other.id_ = 0;
}

ShaderProgram& ShaderProgram::operator=(ShaderProgram&& other) noexcept {
  // Without this test, moving an object onto itself would delete its own program.
  if (this != &other) {
    Release();
    id_ = other.id_;
    locations_ = std::move(other.locations_);
    other.id_ = 0;
  }
  return *this;
}

void ShaderProgram::Release() {
  if (id_) glDeleteProgram(id_);
  id_ = 0;
  // Locations belong to one linked program; a later one may place the same uniforms elsewhere.
  locations_.clear();
}

bool ShaderProgram::Build(std::string_view name, std::string_view vertexBody,
                          std::string_view fragmentBody, std::string* error) {
  // The old program goes first, so a failed build leaves the object empty rather than holding the
  // previous shader.
  Release();
  // A local string lets the reason be logged even when the caller passes no error pointer. On
  // success the caller's string is left untouched.
  std::string reason;
  id_ = BuildProgram(name, vertexBody, fragmentBody, &reason);
  if (!id_) {
    Log::Error("Shader " + reason);
    if (error) *error = reason;
    return false;
  }
  return true;
}

// Names the program does not have are remembered too, as -1, so each is looked up once; GL ignores
// uniform writes to -1.
GLint ShaderProgram::Location(const char* uniform) const {
  auto it = locations_.find(uniform);
  if (it != locations_.end()) return it->second;
  const GLint loc = glGetUniformLocation(id_, uniform);
  locations_.emplace(uniform, loc);
  return loc;
}

// The glUniform calls write to the program in use, not to id_, so this program must be made
// current before any Set.
void ShaderProgram::Set(const char* u, const glm::vec2& v) const {
  glUniform2fv(Location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* u, const glm::vec3& v) const {
  glUniform3fv(Location(u), 1, glm::value_ptr(v));
}
void ShaderProgram::Set(const char* u, const glm::vec4& v) const {
  glUniform4fv(Location(u), 1, glm::value_ptr(v));
}
// No transposing is needed: glm stores matrices column by column, as GL expects.
void ShaderProgram::Set(const char* u, const glm::mat3& m) const {
  glUniformMatrix3fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}
void ShaderProgram::Set(const char* u, const glm::mat4& m) const {
  glUniformMatrix4fv(Location(u), 1, GL_FALSE, glm::value_ptr(m));
}

// The caller owns the returned texture, which is left bound to the active texture unit in place of
// whatever was there.
GLuint CreateTexture(int width, int height, const std::uint8_t* rgba, bool mipmaps, bool repeat,
                     bool nearest) {
  GLuint tex = 0;
  glGenTextures(1, &tex);
  glBindTexture(GL_TEXTURE_2D, tex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  // Rows are read tightly packed from the first byte of rgba. A null pointer reserves the storage
  // without filling it.
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  // The minifying filter may name mipmaps only if they are made; otherwise the texture is
  // incomplete and does not sample properly.
  if (nearest) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_NEAREST_MIPMAP_NEAREST : GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    mipmaps ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  }
  // Must follow the upload, since the smaller levels are computed from level 0.
  if (mipmaps) glGenerateMipmap(GL_TEXTURE_2D);
  return tex;
}

}  // namespace engine::gl
