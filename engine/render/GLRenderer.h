#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/render/Mat4.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShelfPacker.h"

namespace engine {

class FramePartTimer;
class GLProgram;

/// Draws the scene graph with OpenGL ES 2.0 into whatever framebuffer is bound: an orthographic
/// view of the window in points, except below a node whose camera was set, which is seen through a
/// perspective projection (60-degree vertical field of view, the director's near and far planes) from
/// the camera's eye towards its centre. The camera's points are in that node's parent space, and the
/// view replaces the transforms of the node's ancestors. Quads are batched while the texture, the
/// blend function and the projection stay the same; quads wholly outside the view are left out
/// (they neither add vertices nor split a batch). A texture placed on a shared page is drawn from
/// the page, so it batches with the others there. Textures upload on first use and again when
/// their pixels change (only the changed rectangle, when a few rectangles were written). Offscreen
/// pictures are framebuffer objects with a colour texture, one per node drawn offscreen, made at the
/// window's size in pixels and made again when that size changes. Main (GL) thread only; a GL
/// context must be current for every call but the constructor.
class GLRenderer : public Renderer {
public:
    /// The vertical field of view of a node camera's perspective projection.
    static constexpr float kCameraFieldOfViewDegrees = 60;

    GLRenderer();
    ~GLRenderer() override;
    GLRenderer(const GLRenderer&) = delete;
    GLRenderer& operator=(const GLRenderer&) = delete;

    /// Creates the programs and buffers in the current context, which is taken to be new to the
    /// shader cache (its programs are linked again); false, with a log line, if it cannot.
    bool initGL();
    /// The previous context is gone and a new one is current: forgets every GL name (textures upload
    /// again on their next use) and creates programs and buffers anew.
    bool onNewContext();
    /// Deletes this renderer's buffers and offscreen pictures (the context must still be current).
    void releaseGL();

    /// Makes the director hand every frame's running scene to `renderFrame`.
    void attachToDirector();
    /// Clears the framebuffer and draws `root` and its subtree at the director's window size.
    void renderFrame(Node* root);
    void setClearColor(const Color4F& color) { clearColor_ = color; }

    /// Draw calls so far in this frame (batches plus those reported by `addDrawCalls`).
    unsigned getDrawCalls() const { return drawCalls_; }
    /// Draw calls of the last finished frame.
    unsigned getLastFrameDrawCalls() const { return lastFrameDrawCalls_; }

    void beginNode(const Node& node) override;
    void endNode(const Node& node) override;
    void drawQuads(const Quad* quads, size_t count, const Texture2D* texture, BlendFunc blend) override;
    void flush() override;
    Mat4 getModelViewProjection() const override;
    void addDrawCalls(unsigned count) override { drawCalls_ += count; }
    bool drawOffscreen(Node& root) override;
    void drawOffscreenBlend(const Node* from, const Node& to, float weight) override;

    /// Times each frame's parts with `timer` (null: no timing): what is drawn below a node given a
    /// part with `setNodePart` belongs to that part, everything else to `otherPart`. The batch is
    /// drawn at every change of part, so a measured frame may take a few more draw calls.
    void setPartTimer(FramePartTimer* timer, int otherPart);
    /// What `node` and its subtree draw belongs to `part` (until `clearNodeParts`); a part given to
    /// a node below it takes over there.
    void setNodePart(const Node* node, int part);
    void clearNodeParts() { nodeParts_.clear(); }

    /// Offscreen pictures held now (each until the end of the first frame that does not draw it).
    size_t getOffscreenPictureCount() const { return offscreen_.size(); }
    /// The target holding `root`'s offscreen picture, or null.
    const RenderTarget* getOffscreenTarget(const Node& root) const;

private:
    struct Frame {
        Mat4 modelView;
        bool pushedProjection;
    };
    struct Projection {
        Mat4 matrix;
        unsigned serial;
    };
    struct UploadedTexture {
        const Texture2D* owner;
        unsigned generation;
    };
    struct OffscreenPicture {
        std::unique_ptr<RenderTarget> target;
        bool drawnThisFrame = false;
    };

    /// The GL name of `texture`, uploading it if needed; 0 (untextured) if its pixels are unusable.
    unsigned textureName(const Texture2D* texture);
    /// Deletes the GL textures of textures that have gone, where this renderer made them.
    void deleteReleasedTextures();
    /// Uploads one rectangle of the texture's pixels into its GL texture `name`.
    void uploadRect(const Texture2D& texture, unsigned name, const PixelRect& rect);
    void applyDirectorState();
    /// Sets the viewport and the frame's starting state, clears, and starts the transform stacks
    /// with the orthographic view of the window.
    void beginDrawing(const Size& pixels);
    /// Draws the batch with `projection` as it is, without the director's state.
    void drawBatch(const Mat4& projection);
    /// One quad over the whole window, drawn at once with its own blend function.
    void drawWindowQuad(unsigned texture, const Color4B& color, BlendFunc blend, const Mat4& projection);
    /// The target of `root`'s picture if this frame drew it, else null.
    const RenderTarget* drawnPicture(const Node* root) const;
    /// Releases the pictures this frame did not draw into.
    void releaseUndrawnPictures();
    /// The part `node` was given, or -1.
    int partOf(const Node& node) const;

    std::vector<Frame> frames_;
    std::vector<Projection> projections_;
    unsigned nextProjectionSerial_ = 0;

    std::vector<Vertex> batch_;
    unsigned batchTexture_ = 0;
    BlendFunc batchBlend_;
    unsigned batchProjection_ = 0;

    std::unordered_map<unsigned, UploadedTexture> textures_;
    std::unordered_map<const Node*, OffscreenPicture> offscreen_;
    GLProgram* textureProgram_ = nullptr;
    GLProgram* colorProgram_ = nullptr;
    unsigned vertexBuffer_ = 0;
    unsigned indexBuffer_ = 0;
    int maxTextureSize_ = 0;

    FramePartTimer* partTimer_ = nullptr;
    int otherPart_ = -1;
    std::unordered_map<const Node*, int> nodeParts_;
    std::vector<int> partStack_;

    Color4F clearColor_{0, 0, 0, 1};
    bool attached_ = false;
    unsigned drawCalls_ = 0;
    unsigned lastFrameDrawCalls_ = 0;
};

}  // namespace engine
