#pragma once
// Owner of one 2D texture of the current OpenGL context. Move-only: the texture
// object belongs to exactly one Texture, which deletes it on destruction (the
// owning context must then be current).
#include "render/gl/glfunctions.h"

#include <QImage>
#include <QSize>

class Texture
{
public:
    Texture() = default;
    ~Texture();
    Texture(const Texture &) = delete;
    Texture &operator=(const Texture &) = delete;
    Texture(Texture &&other) noexcept;
    Texture &operator=(Texture &&other) noexcept;

    void setFunctions(OpenGlFunc *f) { functions = f; }

    // (Re)creates the texture from image, converted to the Qt format that matches
    // format (GL_RGB, GL_RGBA premultiplied, GL_RED). The image is replaced by its
    // converted form. False for another format or when no texture name was obtained.
    bool createTexture(QImage &&image, int format, int minFilter, int magFilter, int wrap);
    // (Re)creates the texture from raw pixels (pix may be null); mipmaps are
    // generated only when mipmap is true and minFilter is a mipmap filter.
    void createTexture(int internalFormat, int width, int height, int format, int type, int minFilter,
                       int magFilter, int wrap, void *pix, bool mipmap);
    // Replaces all texels of an existing texture, keeping its name, size and formats.
    // False (nothing uploaded) when there is no texture.
    bool updatePixels(const void *pix);
    // Activates texture unit GL_TEXTURE0 + num, binds the texture there, returns num.
    int bind(int num);
    // New storage of the given size, without pixel data.
    void resize(const QSize &size);

    GLuint texId() const { return _texId; }
    int width() const { return _width; }
    int height() const { return _height; }
    bool isCreated() const { return _texId != 0; }
    GLenum pixelFormat() const { return format; }

private:
    void release();
    void generate(int minFilter, int magFilter, int wrap, bool mipmap, const void *pixels);

    GLuint _texId = 0;
    GLenum target = GL_TEXTURE_2D;
    int _width = 0;
    int _height = 0;
    GLenum internalFormat = 0;
    GLenum format = 0;
    GLenum type = GL_UNSIGNED_BYTE;
    OpenGlFunc *functions = nullptr;
};
