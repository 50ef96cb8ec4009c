/*
 * Declares a table of OpenGL function pointers from a single macro list, so the pointer types and
 * member names cannot drift apart. Expanding the list inside the struct gives one member per
 * entry, and drawing code then calls through an instance, as in gl.Clear(mask), rather than
 * through linked gl functions. The pointers start out null and belong to a context:
 * DesktopSession::open() opens the window first, loads the table next, and only then initialises
 * the renderer, the scaled scene and the UI painter, which all take it.
 */
#pragma once
// The OpenGL 3.3 core / ES 3.0 subset the renderer uses, loaded through SDL at run time so the
// same binary works with GLX (a real or virtual X display) and EGL (the offscreen driver).
#include <GL/glcorearb.h>

namespace shell {

// Each entry pairs a pointer type from glcorearb.h with the function's name without its gl prefix;
// X is whatever macro the user of the list passes in. A function added here has to exist in both
// desktop 3.3 core and ES 3.0, because one absent entry makes load() fail and the window's session
// with it. Every line but the last must end in a backslash, and a // comment inside the list would
// swallow the entries after it, since lines are joined before comments are removed.
#define SHELL_GL_FUNCTIONS(X)                                     \
  X(PFNGLGETERRORPROC, GetError)                                  \
  X(PFNGLGETSTRINGPROC, GetString)                                \
  X(PFNGLVIEWPORTPROC, Viewport)                                  \
  X(PFNGLSCISSORPROC, Scissor)                                    \
  X(PFNGLCLEARCOLORPROC, ClearColor)                              \
  X(PFNGLCLEARPROC, Clear)                                        \
  X(PFNGLENABLEPROC, Enable)                                      \
  X(PFNGLDISABLEPROC, Disable)                                    \
  X(PFNGLBLENDFUNCPROC, BlendFunc)                                \
  X(PFNGLBLENDFUNCSEPARATEPROC, BlendFuncSeparate)                \
  X(PFNGLBLENDEQUATIONPROC, BlendEquation)                        \
  X(PFNGLDEPTHFUNCPROC, DepthFunc)                                \
  X(PFNGLDEPTHMASKPROC, DepthMask)                                \
  X(PFNGLCULLFACEPROC, CullFace)                                  \
  X(PFNGLFRONTFACEPROC, FrontFace)                                \
  X(PFNGLPIXELSTOREIPROC, PixelStorei)                            \
  X(PFNGLREADPIXELSPROC, ReadPixels)                              \
  X(PFNGLREADBUFFERPROC, ReadBuffer)                              \
  X(PFNGLFINISHPROC, Finish)                                      \
  X(PFNGLFLUSHPROC, Flush)                                        \
  X(PFNGLCREATESHADERPROC, CreateShader)                          \
  X(PFNGLSHADERSOURCEPROC, ShaderSource)                          \
  X(PFNGLCOMPILESHADERPROC, CompileShader)                        \
  X(PFNGLGETSHADERIVPROC, GetShaderiv)                            \
  X(PFNGLGETSHADERINFOLOGPROC, GetShaderInfoLog)                  \
  X(PFNGLDELETESHADERPROC, DeleteShader)                          \
  X(PFNGLCREATEPROGRAMPROC, CreateProgram)                        \
  X(PFNGLATTACHSHADERPROC, AttachShader)                          \
  X(PFNGLLINKPROGRAMPROC, LinkProgram)                            \
  X(PFNGLGETPROGRAMIVPROC, GetProgramiv)                          \
  X(PFNGLGETPROGRAMINFOLOGPROC, GetProgramInfoLog)                \
  X(PFNGLDELETEPROGRAMPROC, DeleteProgram)                        \
  X(PFNGLUSEPROGRAMPROC, UseProgram)                              \
  X(PFNGLGETUNIFORMLOCATIONPROC, GetUniformLocation)              \
  X(PFNGLUNIFORMMATRIX4FVPROC, UniformMatrix4fv)                  \
  X(PFNGLUNIFORM4FVPROC, Uniform4fv)                              \
  X(PFNGLUNIFORM3FVPROC, Uniform3fv)                              \
  X(PFNGLUNIFORM1IPROC, Uniform1i)                                \
  X(PFNGLUNIFORM1FPROC, Uniform1f)                                \
  X(PFNGLGENVERTEXARRAYSPROC, GenVertexArrays)                    \
  X(PFNGLBINDVERTEXARRAYPROC, BindVertexArray)                    \
  X(PFNGLDELETEVERTEXARRAYSPROC, DeleteVertexArrays)              \
  X(PFNGLGENBUFFERSPROC, GenBuffers)                              \
  X(PFNGLBINDBUFFERPROC, BindBuffer)                              \
  X(PFNGLBUFFERDATAPROC, BufferData)                              \
  X(PFNGLBUFFERSUBDATAPROC, BufferSubData)                        \
  X(PFNGLDELETEBUFFERSPROC, DeleteBuffers)                        \
  X(PFNGLENABLEVERTEXATTRIBARRAYPROC, EnableVertexAttribArray)    \
  X(PFNGLVERTEXATTRIBPOINTERPROC, VertexAttribPointer)            \
  X(PFNGLVERTEXATTRIB4FVPROC, VertexAttrib4fv)                    \
  X(PFNGLDRAWARRAYSPROC, DrawArrays)                              \
  X(PFNGLDRAWELEMENTSPROC, DrawElements)                          \
  X(PFNGLDRAWELEMENTSINSTANCEDPROC, DrawElementsInstanced)        \
  X(PFNGLVERTEXATTRIBDIVISORPROC, VertexAttribDivisor)            \
  X(PFNGLGENTEXTURESPROC, GenTextures)                            \
  X(PFNGLBINDTEXTUREPROC, BindTexture)                            \
  X(PFNGLDELETETEXTURESPROC, DeleteTextures)                      \
  X(PFNGLTEXIMAGE2DPROC, TexImage2D)                              \
  X(PFNGLTEXSUBIMAGE2DPROC, TexSubImage2D)                        \
  X(PFNGLTEXPARAMETERIPROC, TexParameteri)                        \
  X(PFNGLACTIVETEXTUREPROC, ActiveTexture)                        \
  X(PFNGLGENERATEMIPMAPPROC, GenerateMipmap)                      \
  X(PFNGLGENFRAMEBUFFERSPROC, GenFramebuffers)                    \
  X(PFNGLBINDFRAMEBUFFERPROC, BindFramebuffer)                    \
  X(PFNGLDELETEFRAMEBUFFERSPROC, DeleteFramebuffers)              \
  X(PFNGLFRAMEBUFFERTEXTURE2DPROC, FramebufferTexture2D)          \
  X(PFNGLGENRENDERBUFFERSPROC, GenRenderbuffers)                  \
  X(PFNGLBINDRENDERBUFFERPROC, BindRenderbuffer)                  \
  X(PFNGLRENDERBUFFERSTORAGEPROC, RenderbufferStorage)            \
  X(PFNGLFRAMEBUFFERRENDERBUFFERPROC, FramebufferRenderbuffer)    \
  X(PFNGLDELETERENDERBUFFERSPROC, DeleteRenderbuffers)            \
  X(PFNGLCHECKFRAMEBUFFERSTATUSPROC, CheckFramebufferStatus)    \
  X(PFNGLBLITFRAMEBUFFERPROC, BlitFramebuffer)                  \
  X(PFNGLFENCESYNCPROC, FenceSync)                                \
  X(PFNGLCLIENTWAITSYNCPROC, ClientWaitSync)                      \
  X(PFNGLDELETESYNCPROC, DeleteSync)

// Nothing may be called through a member until load() has succeeded with the context current, as a
// call before that goes through a null pointer. When load() returns false, DesktopSession::open()
// appends the missing name to its log message without checking it, so load() must have set it by
// then. Calling a member does not modify the struct, so code that only draws can take it by const
// reference.
struct Gl {
// The semicolon belongs in this macro because the list puts nothing between its entries. For
// example, X(PFNGLCLEARPROC, Clear) becomes PFNGLCLEARPROC Clear = nullptr; and is called as
// gl.Clear(...).
#define SHELL_GL_MEMBER(type, name) type name = nullptr;
  // The helper macro is expanded here, so it can be undefined only after this line. The list
  // itself stays defined for code that includes this header and wants to expand it another way.
  SHELL_GL_FUNCTIONS(SHELL_GL_MEMBER)
#undef SHELL_GL_MEMBER

  /// Loads every function from the current context; false (with the missing name) if one is absent.
  bool load(const char** missing);
};

}  // namespace shell
