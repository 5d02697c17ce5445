#include "engine/render/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/FramePartTimer.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/ShaderCache.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TexturePage.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {
namespace {

// 16-bit indices address at most 65536 vertices: a batch holds up to 16384 quads.
constexpr size_t kMaxBatchQuads = 16384;
constexpr size_t kMaxBatchVertices = kMaxBatchQuads * 4;
// Depth range of the flat view: room for vertex depths well beyond anything a 2-D layout uses.
constexpr float kOrthographicDepth = 10000;

Vertex transformed(const Mat4& mv, const Vertex& v) {
    // Model-views here are always affine (2-D transforms, depth offsets and rigid look-at views).
    Vertex out = v;
    out.x = mv.m[0] * v.x + mv.m[4] * v.y + mv.m[8] * v.z + mv.m[12];
    out.y = mv.m[1] * v.x + mv.m[5] * v.y + mv.m[9] * v.z + mv.m[13];
    out.z = mv.m[2] * v.x + mv.m[6] * v.y + mv.m[10] * v.z + mv.m[14];
    return out;
}

/// True when the quad lies wholly outside one plane of the clip volume of `mvp` (tested before the
/// perspective division, so quads behind the eye are caught too). GL would clip all of it away.
bool isOutsideClipVolume(const Mat4& mvp, const Quad& quad) {
    const Vertex* corners[4] = {&quad.bl, &quad.br, &quad.tl, &quad.tr};
    // Bit 2k: beyond the lower plane of axis k (coordinate < -w); bit 2k + 1: the upper one (> w).
    unsigned outsideAll = 0x3f;
    for (const Vertex* v : corners) {
        float clip[4];
        mvp.transform(v->x, v->y, v->z, clip);
        const float w = clip[3];
        unsigned outside = 0;
        for (int axis = 0; axis < 3; ++axis) {
            if (clip[axis] < -w) outside |= 1u << (2 * axis);
            if (clip[axis] > w) outside |= 1u << (2 * axis + 1);
        }
        outsideAll &= outside;
        if (!outsideAll) return false;
    }
    return true;
}

}  // namespace

GLRenderer::GLRenderer() { batch_.reserve(4096); }

GLRenderer::~GLRenderer() {
    if (attached_) Director::getInstance()->setFrameRenderer(nullptr);
}

bool GLRenderer::initGL() {
    ShaderCache* shaders = ShaderCache::getInstance();
    // Programs linked before belong to a context that may be gone (the cache outlives renderers
    // and contexts): link them all again here.
    shaders->reloadAfterNewContext();
    if (!shaders->loadDefaultPrograms()) {
        log("GLRenderer: the built-in shader programs are unusable; nothing will be drawn");
    }
    textureProgram_ = shaders->programForKey(kShaderPositionTextureColor);
    colorProgram_ = shaders->programForKey(kShaderPositionColor);

    std::vector<GLushort> indices(kMaxBatchQuads * 6);
    for (size_t q = 0; q < kMaxBatchQuads; ++q) {
        // bl, br, tl and tr, br, tl: both triangles wound the same way.
        const auto base = static_cast<GLushort>(q * 4);
        GLushort* i = &indices[q * 6];
        i[0] = base;
        i[1] = static_cast<GLushort>(base + 1);
        i[2] = static_cast<GLushort>(base + 2);
        i[3] = static_cast<GLushort>(base + 3);
        i[4] = static_cast<GLushort>(base + 2);
        i[5] = static_cast<GLushort>(base + 1);
    }
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    vertexBuffer_ = buffers[0];
    indexBuffer_ = buffers[1];
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(GLushort)), indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    GLint maxSize = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &maxSize);
    maxTextureSize_ = maxSize;
    GLStateCache::getInstance().invalidate();
    checkGLError("GLRenderer::initGL");
    return textureProgram_ && colorProgram_ && textureProgram_->isLinked() && colorProgram_->isLinked();
}

bool GLRenderer::onNewContext() {
    textures_.clear();
    offscreen_.clear();  // their names went with the old context
    vertexBuffer_ = 0;
    indexBuffer_ = 0;
    batch_.clear();
    GLStateCache::getInstance().invalidate();
    return initGL();
}

void GLRenderer::releaseGL() {
    // The owners may be gone already, so only the names are touched; a texture that lives on finds
    // its name unknown on its next use and uploads again.
    for (const auto& entry : textures_) GLStateCache::getInstance().deleteTexture(entry.first);
    textures_.clear();
    if (vertexBuffer_ || indexBuffer_) {
        const GLuint buffers[2] = {vertexBuffer_, indexBuffer_};
        glDeleteBuffers(2, buffers);
    }
    vertexBuffer_ = indexBuffer_ = 0;
    for (auto& entry : offscreen_) entry.second.target->release();
    offscreen_.clear();
}

void GLRenderer::attachToDirector() {
    Director::getInstance()->setFrameRenderer([this](Scene* scene) { renderFrame(scene); });
    attached_ = true;
}

void GLRenderer::applyDirectorState() {
    GLStateCache::getInstance().setDepthTest(Director::getInstance()->isDepthTestEnabled());
}

void GLRenderer::beginDrawing(const Size& pixels) {
    Director* director = Director::getInstance();
    const Size points = director->getWinSize();
    glViewport(0, 0, static_cast<GLsizei>(pixels.width), static_cast<GLsizei>(pixels.height));

    GLStateCache& state = GLStateCache::getInstance();
    // Each batch sets its own blend function, so the director's switch only decides the frame's start.
    if (director->isAlphaBlendingEnabled()) {
        state.blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    } else {
        state.blendFunc(GL_ONE, GL_ZERO);
    }
    applyDirectorState();
    glDepthMask(GL_TRUE);
    glClearColor(clearColor_.r, clearColor_.g, clearColor_.b, clearColor_.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

    frames_.clear();
    projections_.clear();
    projections_.push_back(
        {Mat4::orthographic(0, points.width, 0, points.height, -kOrthographicDepth, kOrthographicDepth),
         nextProjectionSerial_++});
    frames_.push_back({Mat4::identity(), false});
}

void GLRenderer::setPartTimer(FramePartTimer* timer, int otherPart) {
    partTimer_ = timer;
    otherPart_ = otherPart;
}

void GLRenderer::setNodePart(const Node* node, int part) {
    if (node) nodeParts_[node] = part;
}

int GLRenderer::partOf(const Node& node) const {
    if (!partTimer_ || nodeParts_.empty()) return -1;
    auto it = nodeParts_.find(&node);
    return it == nodeParts_.end() ? -1 : it->second;
}

void GLRenderer::renderFrame(Node* root) {
    if (partTimer_) partTimer_->beginFrame(otherPart_);
    partStack_.clear();
    deleteReleasedTextures();
    drawCalls_ = 0;
    beginDrawing(Director::getInstance()->getWinSizeInPixels());
    if (root) root->visit(*this);
    flush();
    if (partTimer_) partTimer_->endFrame();
    assert(frames_.size() == 1 && "GLRenderer: a node's beginNode and endNode calls do not pair up");
    releaseUndrawnPictures();
    lastFrameDrawCalls_ = drawCalls_;
    checkGLError("GLRenderer::renderFrame");
}

bool GLRenderer::drawOffscreen(Node& root) {
    const Size pixels = Director::getInstance()->getWinSizeInPixels();
    OffscreenPicture& picture = offscreen_[&root];
    if (!picture.target) picture.target = std::make_unique<RenderTarget>();
    RenderTarget* target = picture.target.get();
    if (!target->resize(static_cast<int>(std::lround(pixels.width)), static_cast<int>(std::lround(pixels.height)))) {
        offscreen_.erase(&root);
        return false;
    }
    flush();
    GLint frameBuffer = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &frameBuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, target->getFramebuffer());
    // The subtree is drawn as if it were the frame's root; the frame's own stacks wait aside.
    std::vector<Frame> outerFrames;
    std::vector<Projection> outerProjections;
    outerFrames.swap(frames_);
    outerProjections.swap(projections_);
    beginDrawing(pixels);
    root.visit(*this);
    flush();
    assert(frames_.size() == 1 && "GLRenderer: a node's beginNode and endNode calls do not pair up");
    frames_.swap(outerFrames);
    projections_.swap(outerProjections);
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(frameBuffer));
    applyDirectorState();
    picture.drawnThisFrame = true;
    checkGLError("GLRenderer::drawOffscreen");
    return true;
}

const RenderTarget* GLRenderer::drawnPicture(const Node* root) const {
    auto it = offscreen_.find(root);
    return it != offscreen_.end() && it->second.drawnThisFrame ? it->second.target.get() : nullptr;
}

const RenderTarget* GLRenderer::getOffscreenTarget(const Node& root) const {
    auto it = offscreen_.find(&root);
    return it != offscreen_.end() ? it->second.target.get() : nullptr;
}

void GLRenderer::drawOffscreenBlend(const Node* from, const Node& to, float weight) {
    const RenderTarget* toPicture = drawnPicture(&to);
    if (!toPicture) return;
    const RenderTarget* fromPicture = drawnPicture(from);
    flush();
    const float w = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 1.0f;
    const Size points = Director::getInstance()->getWinSize();
    const Mat4 projection =
        Mat4::orthographic(0, points.width, 0, points.height, -kOrthographicDepth, kOrthographicDepth);
    // Both quads cover the window at the same depth: with the depth test on, the second would fail.
    GLStateCache::getInstance().setDepthTest(false);
    // The two shares add up to exactly 255, so a pixel both pictures share comes out unchanged.
    const auto toShare = static_cast<uint8_t>(std::lround(w * 255));
    const auto fromShare = static_cast<uint8_t>(255 - toShare);
    const BlendFunc replace{GL_ONE, GL_ZERO};
    if (fromPicture) {
        drawWindowQuad(fromPicture->getTexture(), Color4B(fromShare, fromShare, fromShare, fromShare), replace,
                       projection);
    } else {
        const float keep = 1 - w;
        const auto channel = [keep](float c) {
            return static_cast<uint8_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * keep * 255));
        };
        drawWindowQuad(
            0, Color4B(channel(clearColor_.r), channel(clearColor_.g), channel(clearColor_.b), channel(clearColor_.a)),
            replace, projection);
    }
    drawWindowQuad(toPicture->getTexture(), Color4B(toShare, toShare, toShare, toShare), BlendFunc{GL_ONE, GL_ONE},
                   projection);
    applyDirectorState();
}

void GLRenderer::drawWindowQuad(unsigned texture, const Color4B& color, BlendFunc blend, const Mat4& projection) {
    const Size points = Director::getInstance()->getWinSize();
    batch_.clear();
    batch_.push_back({0, 0, 0, color, 0, 0});
    batch_.push_back({points.width, 0, 0, color, 1, 0});
    batch_.push_back({0, points.height, 0, color, 0, 1});
    batch_.push_back({points.width, points.height, 0, color, 1, 1});
    batchTexture_ = texture;
    batchBlend_ = blend;
    drawBatch(projection);
}

void GLRenderer::releaseUndrawnPictures() {
    for (auto it = offscreen_.begin(); it != offscreen_.end();) {
        if (it->second.drawnThisFrame) {
            it->second.drawnThisFrame = false;
            ++it;
        } else {
            it->second.target->release();
            it = offscreen_.erase(it);
        }
    }
}

void GLRenderer::beginNode(const Node& node) {
    if (const int part = partOf(node); part >= 0) {
        flush();  // what is batched so far belongs to the part outside this node
        partStack_.push_back(part);
        partTimer_->switchTo(part);
    }
    if (frames_.empty()) frames_.push_back({Mat4::identity(), false});
    if (projections_.empty()) projections_.push_back({Mat4::identity(), nextProjectionSerial_++});
    const Mat4 local = Mat4::fromAffine(node.nodeToParentTransform(), node.getVertexZ());
    if (node.hasCamera()) {
        Camera* camera = const_cast<Node&>(node).getCamera();
        if (camera->isDirty()) {
            flush();  // what is batched so far belongs to the outer projection
            const Director* director = Director::getInstance();
            const Size points = director->getWinSize();
            const float aspect = points.height > 0 ? points.width / points.height : 1;
            projections_.push_back(
                {Mat4::perspective(kCameraFieldOfViewDegrees, aspect, director->getZNear(), director->getZFar()),
                 nextProjectionSerial_++});
            const Mat4 view = Mat4::lookAt(camera->getEye(), camera->getCenter(), camera->getUp());
            frames_.push_back({view * local, true});
            return;
        }
    }
    frames_.push_back({frames_.back().modelView * local, false});
}

void GLRenderer::endNode(const Node& node) {
    assert(frames_.size() > 1 && "GLRenderer: endNode without a matching beginNode");
    if (frames_.size() <= 1) return;
    if (frames_.back().pushedProjection && projections_.size() > 1) {
        flush();
        projections_.pop_back();
    }
    frames_.pop_back();
    if (partOf(node) >= 0 && !partStack_.empty()) {
        flush();
        partStack_.pop_back();
        partTimer_->switchTo(partStack_.empty() ? otherPart_ : partStack_.back());
    }
}

Mat4 GLRenderer::getModelViewProjection() const {
    const Mat4 projection = projections_.empty() ? Mat4::identity() : projections_.back().matrix;
    const Mat4 modelView = frames_.empty() ? Mat4::identity() : frames_.back().modelView;
    return projection * modelView;
}

void GLRenderer::deleteReleasedTextures() {
    // A name this renderer did not give to that texture came from a context that is gone, and may
    // now belong to another texture: it is left alone.
    for (const Texture2D::ReleasedName& released : Texture2D::takeReleasedNames()) {
        auto it = textures_.find(released.name);
        if (it == textures_.end() || it->second.owner != released.texture) continue;
        GLStateCache::getInstance().deleteTexture(released.name);
        textures_.erase(it);
    }
}

unsigned GLRenderer::textureName(const Texture2D* texture) {
    const GLuint current = texture->getName();
    if (current) {
        auto it = textures_.find(current);
        if (it != textures_.end() && it->second.owner == texture && it->second.generation == texture->getGeneration()) {
            return current;
        }
    }
    const int width = texture->getPixelsWide();
    const int height = texture->getPixelsHigh();
    const std::vector<uint8_t>& pixels = texture->getPixels();
    if (width <= 0 || height <= 0 || pixels.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4) {
        log("GLRenderer: a texture of %d x %d pixels holds %zu bytes; drawn untextured", width, height, pixels.size());
        return 0;
    }
    if (width > maxTextureSize_ || height > maxTextureSize_) {
        log("GLRenderer: a texture of %d x %d pixels is larger than this GL allows (%d); drawn untextured", width,
            height, maxTextureSize_);
        return 0;
    }
    // A name that this renderer handed to this texture is reused; anything else (a name from a
    // context that is gone, or never uploaded) gets a fresh one.
    GLuint name = current;
    auto it = current ? textures_.find(current) : textures_.end();
    if (it == textures_.end() || it->second.owner != texture) {
        glGenTextures(1, &name);
    } else {
        // A shared page that had a few images written onto it: only their rectangle goes up.
        PixelRect changed;
        if (texture->changedRectSince(it->second.generation, changed)) {
            uploadRect(*texture, name, changed);
            it->second.generation = texture->getGeneration();
            return name;
        }
    }
    GLStateCache& state = GLStateCache::getInstance();
    state.bindTexture2D(name);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    // ES 2.0 samples textures of any size only when they clamp and have no mipmaps.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    checkGLError("GLRenderer: texture upload");
    const_cast<Texture2D*>(texture)->setName(name);
    textures_[name] = {texture, texture->getGeneration()};
    return name;
}

void GLRenderer::uploadRect(const Texture2D& texture, unsigned name, const PixelRect& rect) {
    // ES 2.0 has no row length for unpacking: the rows go up from a buffer of their own.
    const std::vector<uint8_t>& pixels = texture.getPixels();
    const size_t rowBytes = static_cast<size_t>(rect.width) * 4;
    std::vector<uint8_t> rows(rowBytes * static_cast<size_t>(rect.height));
    for (int y = 0; y < rect.height; ++y) {
        const size_t from = (static_cast<size_t>(rect.y + y) * static_cast<size_t>(texture.getPixelsWide()) +
                             static_cast<size_t>(rect.x)) *
                            4;
        std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(from), rowBytes,
                    rows.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * rowBytes));
    }
    GLStateCache::getInstance().bindTexture2D(name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.x, rect.y, rect.width, rect.height, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    checkGLError("GLRenderer: texture update");
}

void GLRenderer::drawQuads(const Quad* quads, size_t count, const Texture2D* texture, BlendFunc blend) {
    if (!quads || count == 0) return;
    const Mat4 modelView = frames_.empty() ? Mat4::identity() : frames_.back().modelView;
    const Mat4 mvp = getModelViewProjection();
    // Quads out of sight are left out before they touch the batch or the texture: an off-screen
    // label with a texture of its own then costs no upload and no draw call, and does not split the
    // batch of the sprites around it.
    size_t first = 0;
    while (first < count && isOutsideClipVolume(mvp, quads[first])) ++first;
    if (first == count) return;

    // A texture whose pixels sit on a shared page is drawn from the page, its texture coordinates
    // moved into its rectangle there: quads of several such textures in a row then share a batch.
    const TexturePage* page = texture ? texture->getPage() : nullptr;
    const Texture2D* drawn = page ? page->getTexture() : texture;
    const unsigned name = drawn ? textureName(drawn) : 0;
    float uScale = 1, uOffset = 0, vScale = 1, vOffset = 0;
    if (page) {
        const PixelRect& rect = texture->getPageRect();
        const auto pageWidth = static_cast<float>(drawn->getPixelsWide());
        const auto pageHeight = static_cast<float>(drawn->getPixelsHigh());
        uScale = static_cast<float>(rect.width) / pageWidth;
        uOffset = static_cast<float>(rect.x) / pageWidth;
        vScale = static_cast<float>(rect.height) / pageHeight;
        vOffset = static_cast<float>(rect.y) / pageHeight;
    }

    const unsigned projection = projections_.empty() ? 0 : projections_.back().serial;
    if (!batch_.empty() && (name != batchTexture_ || !(blend == batchBlend_) || projection != batchProjection_)) {
        flush();
    }
    batchTexture_ = name;
    batchBlend_ = blend;
    batchProjection_ = projection;
    for (size_t q = first; q < count; ++q) {
        if (q > first && isOutsideClipVolume(mvp, quads[q])) continue;
        if (batch_.size() + 4 > kMaxBatchVertices) flush();
        for (const Vertex* corner : {&quads[q].bl, &quads[q].br, &quads[q].tl, &quads[q].tr}) {
            batch_.push_back(transformed(modelView, *corner));
            if (page) {
                batch_.back().u = uOffset + batch_.back().u * uScale;
                batch_.back().v = vOffset + batch_.back().v * vScale;
            }
        }
    }
}

void GLRenderer::flush() {
    applyDirectorState();
    if (batch_.empty()) return;
    drawBatch(projections_.empty() ? Mat4::identity() : projections_.back().matrix);
}

void GLRenderer::drawBatch(const Mat4& projection) {
    if (batch_.empty()) return;
    GLProgram* program = batchTexture_ ? textureProgram_ : colorProgram_;
    if (!program || !program->isLinked() || !vertexBuffer_) {
        batch_.clear();
        return;
    }
    GLStateCache& state = GLStateCache::getInstance();
    program->use();
    // The batch is already in view space: only the projection is left to apply.
    program->setUniformMVP(projection);
    state.blendFunc(batchBlend_.src, batchBlend_.dst);
    if (batchTexture_) state.bindTexture2D(batchTexture_);

    glBindBuffer(GL_ARRAY_BUFFER, vertexBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch_.size() * sizeof(Vertex)), batch_.data(),
                 GL_STREAM_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, indexBuffer_);
    glEnableVertexAttribArray(kVertexAttribPosition);
    glEnableVertexAttribArray(kVertexAttribColor);
    glEnableVertexAttribArray(kVertexAttribTexCoord);
    const auto stride = static_cast<GLsizei>(sizeof(Vertex));
    glVertexAttribPointer(kVertexAttribPosition, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, x)));
    glVertexAttribPointer(kVertexAttribColor, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, color)));
    glVertexAttribPointer(kVertexAttribTexCoord, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(Vertex, u)));
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(batch_.size() / 4 * 6), GL_UNSIGNED_SHORT, nullptr);
    // Leave no buffer bound: nodes that draw with GL themselves start from a clean slate.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    ++drawCalls_;
    batch_.clear();
    checkGLError("GLRenderer::drawBatch");
}

}  // namespace engine
