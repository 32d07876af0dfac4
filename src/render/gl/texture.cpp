/*
 * Keeps one OpenGL texture name together with the size and formats needed to upload to it again.
 * Both createTexture overloads set those fields and call generate, which drops any old name, makes
 * a new one and uploads; updatePixels and resize reuse the fields on the existing name.
 * setFunctions has to come first, as these calls go through that table, while release asks the
 * current context. The texture is left bound after each upload.
 */
#include "render/gl/texture.h"

#include "core/logging.h"

#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <utility>

namespace {
bool isMipmapFilter(int filter)
{
    // Works as a range test because the four mipmap filter constants have consecutive values.
    return filter >= GL_NEAREST_MIPMAP_NEAREST && filter <= GL_LINEAR_MIPMAP_LINEAR;
}
}

Texture::~Texture()
{
    release();
}

// The members already hold their defaults here, so the release inside the assignment finds name 0
// and does nothing.
Texture::Texture(Texture &&other) noexcept
{
    *this = std::move(other);
}

Texture &Texture::operator=(Texture &&other) noexcept
{
    if (this != &other) {
        // The old texture must go before its name is overwritten, or nothing could delete it any
        // more.
        release();
        // Leaving 0 behind makes the other object's destructor a no-op, so the name is deleted
        // once. Its size and format fields keep their values.
        _texId = std::exchange(other._texId, 0u);
        target = other.target;
        _width = other._width;
        _height = other._height;
        internalFormat = other.internalFormat;
        format = other.format;
        type = other.type;
        functions = other.functions;
    }
    return *this;
}

void Texture::release()
{
    if (_texId == 0)
        return;
    // Deleted through the current context directly: the table may already be gone.
    QOpenGLContext *context = QOpenGLContext::currentContext();
    if (context)
        context->functions()->glDeleteTextures(1, &_texId);
    else
        TLOG_ERROR << "Texture released without a current context";
    _texId = 0;
}

void Texture::generate(int minFilter, int magFilter, int wrap, bool mipmap, const void *pixels)
{
    OpenGlFunc *f = functions;
    if (_texId != 0)
        GLCALL(f, glDeleteTextures(1, &_texId));
    // If no new name is obtained, the 0 remains, and createTexture and isCreated read it as "no
    // texture".
    _texId = 0;
    GLCALL(f, glGenTextures(1, &_texId));
    GlObjectCount::add();
    GLCALL(f, glBindTexture(target, _texId));
    GLCALL(f, glTexParameteri(target, GL_TEXTURE_WRAP_S, wrap));
    GLCALL(f, glTexParameteri(target, GL_TEXTURE_WRAP_T, wrap));
    GLCALL(f, glTexParameteri(target, GL_TEXTURE_MIN_FILTER, minFilter));
    GLCALL(f, glTexParameteri(target, GL_TEXTURE_MAG_FILTER, magFilter));
    // Has to be set before the upload: with this parameter on, OpenGL builds the smaller levels
    // when level 0 is specified.
    if (mipmap && isMipmapFilter(minFilter))
        GLCALL(f, glTexParameteri(GL_TEXTURE_2D, GL_GENERATE_MIPMAP, true));
    GLCALL(f, glTexImage2D(target, 0, internalFormat, _width, _height, 0, format, type, pixels));
}

bool Texture::createTexture(QImage &&image, int format_, int minFilter, int magFilter, int wrap)
{
    _width = image.width();
    _height = image.height();
    target = GL_TEXTURE_2D;
    type = GL_UNSIGNED_BYTE;
    format = GLenum(format_);
    QImage::Format qtFormat;
    switch (format_) {
    case GL_RGB:
        qtFormat = QImage::Format_RGB888;
        internalFormat = GL_RGB8;
        break;
    case GL_RGBA:
        qtFormat = QImage::Format_RGBA8888_Premultiplied;
        internalFormat = GL_RGBA8;
        break;
    case GL_RED:
        qtFormat = QImage::Format_Grayscale8;
        internalFormat = GL_R8;
        break;
    default:
        TLOG_ERROR << "Format unsupported: " << format_;
        return false;
    }
    if (image.format() != qtFormat)
        image = image.convertToFormat(qtFormat);
    // QImage pads each row to a multiple of 4 bytes, which matches OpenGL's default unpack
    // alignment: a row of 5 RGB pixels has 15 bytes and takes up 16.
    const uchar *pixels = image.constBits();
    generate(minFilter, magFilter, wrap, true, pixels);
    if (_texId == 0) {
        TLOG_ERROR << "Can't create texture";
        return false;
    }
    return true;
}

void Texture::createTexture(int internalFormat_, int width, int height, int format_, int type_, int minFilter,
                            int magFilter, int wrap, void *pix, bool mipmap)
{
    target = GL_TEXTURE_2D;
    _width = width;
    _height = height;
    internalFormat = GLenum(internalFormat_);
    format = GLenum(format_);
    type = GLenum(type_);
    generate(minFilter, magFilter, wrap, mipmap, pix);
}

bool Texture::updatePixels(const void *pix)
{
    if (_texId == 0 || !pix)
        return false;
    OpenGlFunc *f = functions;
    GLCALL(f, glBindTexture(target, _texId));
    // pix must hold a full _width x _height image in the format and type set at creation, as no
    // size is passed along to check.
    GLCALL(f, glTexSubImage2D(target, 0, 0, 0, _width, _height, format, type, pix));
    return f != nullptr;
}

int Texture::bind(int num)
{
    OpenGlFunc *f = functions;
    // Unit num stays the active one afterwards, so later binds go to it.
    GLCALL(f, glActiveTexture(GL_TEXTURE0 + num));
    GLCALL(f, glBindTexture(target, _texId));
    return num;
}

void Texture::resize(const QSize &size)
{
    _width = size.width();
    _height = size.height();
    OpenGlFunc *f = functions;
    GLCALL(f, glBindTexture(target, _texId));
    // The name and the texture parameters stay, but the old texels are gone and the new ones are
    // undefined until something is drawn or uploaded.
    GLCALL(f, glTexImage2D(target, 0, internalFormat, _width, _height, 0, format, type, nullptr));
}
