/*
 * Adds up how long each part of a frame takes, with GPU timer queries where they work and
 * otherwise with glFinish and the CPU clock. start chooses the method and must run first, with the
 * GL context current; beginFrame, switchTo and endFrame then cut a frame into stretches, each
 * charged to one part. With glFinish a frame's times are added at its end, while query results
 * arrive later, so those frames queue in pending_ until collect can read them.
 */
#include "engine/render/FramePartTimer.h"

#include <EGL/egl.h>
#include <GLES2/gl2.h>

#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

// GL_EXT_disjoint_timer_query, by hand: only the ES 2.0 header is included.
constexpr GLenum kTimeElapsed = 0x88BF;
constexpr GLenum kQueryResult = 0x8866;
constexpr GLenum kQueryResultAvailable = 0x8867;
constexpr GLenum kGpuDisjoint = 0x8FBB;

struct TimerQueryCalls {
    void (*genQueries)(GLsizei, GLuint*) = nullptr;
    void (*deleteQueries)(GLsizei, const GLuint*) = nullptr;
    void (*beginQuery)(GLenum, GLuint) = nullptr;
    void (*endQuery)(GLenum) = nullptr;
    void (*getQueryObjectuiv)(GLuint, GLenum, GLuint*) = nullptr;
    void (*getQueryObjectui64v)(GLuint, GLenum, uint64_t*) = nullptr;

    // eglGetProcAddress may return an address even for a function the driver does not support, so
    // success here counts only together with the extension check in start.
    bool load() {
        auto find = [](const char* name) { return eglGetProcAddress(name); };
        genQueries = reinterpret_cast<decltype(genQueries)>(find("glGenQueriesEXT"));
        deleteQueries = reinterpret_cast<decltype(deleteQueries)>(find("glDeleteQueriesEXT"));
        beginQuery = reinterpret_cast<decltype(beginQuery)>(find("glBeginQueryEXT"));
        endQuery = reinterpret_cast<decltype(endQuery)>(find("glEndQueryEXT"));
        getQueryObjectuiv = reinterpret_cast<decltype(getQueryObjectuiv)>(find("glGetQueryObjectuivEXT"));
        getQueryObjectui64v = reinterpret_cast<decltype(getQueryObjectui64v)>(find("glGetQueryObjectui64vEXT"));
        return genQueries && deleteQueries && beginQuery && endQuery && getQueryObjectuiv && getQueryObjectui64v;
    }
};

TimerQueryCalls& calls() {
    static TimerQueryCalls instance;
    return instance;
}

bool hasExtension(const char* name) {
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    if (!extensions) return false;
    const size_t length = std::strlen(name);
    // Accepts whole words only: a search for GL_EXT_foo must pass over GL_EXT_foo_bar and go on
    // looking behind it.
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + length, name)) {
        const bool startsWord = at == extensions || at[-1] == ' ';
        const bool endsWord = at[length] == ' ' || at[length] == '\0';
        if (startsWord && endsWord) return true;
    }
    return false;
}

bool timerQueriesAddUp() {
    // llvmpipe bins a whole frame and then draws it tile by tile on several threads: a query's time
    // runs from the first tile that reaches its start to the last that reaches its end, so the
    // stretches of one frame overlap and their sum says nothing about each part.
    const auto* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return !renderer || !std::strstr(renderer, "llvmpipe");
}

}  // namespace

FramePartTimer::FramePartTimer(int partCount, bool allowTimerQueries)
    : partCount_(partCount > 0 ? partCount : 1),
      allowTimerQueries_(allowTimerQueries),
      milliseconds_(static_cast<size_t>(partCount_), 0.0) {}

FramePartTimer::~FramePartTimer() {
    // allQueries_ holds every query made, whether free or still pending, so each is deleted
    // exactly once.
    if (method_ == Method::TimerQuery && !allQueries_.empty()) {
        calls().deleteQueries(static_cast<GLsizei>(allQueries_.size()), allQueries_.data());
    }
}

void FramePartTimer::start() {
    method_ = Method::Finish;
    if (allowTimerQueries_ && hasExtension("GL_EXT_disjoint_timer_query") && timerQueriesAddUp() && calls().load()) {
        method_ = Method::TimerQuery;
        // Reading the flag clears it: what is left from before the timing does not count.
        GLint disjoint = 0;
        glGetIntegerv(kGpuDisjoint, &disjoint);
    }
}

const char* FramePartTimer::getMethodName() const {
    switch (method_) {
        case Method::TimerQuery: return "timerQuery";
        case Method::Finish: return "glFinish";
        case Method::None: break;
    }
    return "none";
}

// Reuses queries whose results have been read and makes a new one only when none is free, so their
// number settles at what the frames in flight need.
unsigned FramePartTimer::takeQuery() {
    if (freeQueries_.empty()) {
        GLuint query = 0;
        calls().genQueries(1, &query);
        allQueries_.push_back(query);
        return query;
    }
    const unsigned query = freeQueries_.back();
    freeQueries_.pop_back();
    return query;
}

void FramePartTimer::closeStretch() {
    if (current_ < 0) return;
    if (method_ == Method::TimerQuery) {
        calls().endQuery(kTimeElapsed);
    } else if (method_ == Method::Finish) {
        // Waits for the GPU, so the stretch includes the drawing itself and not just the issuing
        // of its commands.
        glFinish();
        const auto now = std::chrono::steady_clock::now();
        // Added rather than assigned, since a frame may return to the same part several times.
        frameMilliseconds_[static_cast<size_t>(current_)] +=
            std::chrono::duration<double, std::milli>(now - stretchStart_).count();
    }
}

void FramePartTimer::switchTo(int part) {
    // Switching to the part already running lets its stretch go on. A negative part passes this
    // test and closes the stretch, and the time until the next switch is charged to no part.
    if (!inFrame_ || method_ == Method::None || part == current_ || part >= partCount_) return;
    closeStretch();
    current_ = part;
    if (part < 0) return;
    if (method_ == Method::TimerQuery) {
        const unsigned query = takeQuery();
        // Only one elapsed-time query can be active at a time, so closeStretch has to end the
        // previous one first.
        calls().beginQuery(kTimeElapsed, query);
        frame_.stretches.push_back({query, part});
    } else {
        stretchStart_ = std::chrono::steady_clock::now();
    }
}

void FramePartTimer::beginFrame(int part) {
    if (method_ == Method::None) return;
    inFrame_ = true;
    current_ = -1;
    frame_.stretches.clear();
    frameMilliseconds_.assign(static_cast<size_t>(partCount_), 0.0);
    // Waits out work issued before the frame, which would otherwise be charged to its first part.
    if (method_ == Method::Finish) glFinish();
    switchTo(part);
}

void FramePartTimer::endFrame() {
    if (!inFrame_) return;
    closeStretch();
    current_ = -1;
    inFrame_ = false;
    if (method_ == Method::Finish) {
        for (size_t p = 0; p < milliseconds_.size(); ++p) milliseconds_[p] += frameMilliseconds_[p];
        ++frames_;
        return;
    }
    pending_.push_back(std::move(frame_));
    frame_ = PendingFrame();
    collect(false);
}

void FramePartTimer::collect(bool wait) {
    if (method_ != Method::TimerQuery) return;
    size_t done = 0;
    for (; done < pending_.size(); ++done) {
        PendingFrame& frame = pending_[done];
        // Queries finish in the order they were issued, so the frame's last one being ready means
        // the others are too. The first unfinished frame ends the loop; with wait set the test is
        // skipped and reading a result blocks until it is there.
        if (!wait && !frame.stretches.empty()) {
            GLuint available = 0;
            calls().getQueryObjectuiv(frame.stretches.back().query, kQueryResultAvailable, &available);
            if (!available) break;
        }
        std::vector<double> partMs(milliseconds_.size(), 0.0);
        for (const Stretch& stretch : frame.stretches) {
            uint64_t nanoseconds = 0;
            calls().getQueryObjectui64v(stretch.query, kQueryResult, &nanoseconds);
            // Nanoseconds to milliseconds: 2500000 adds 2.5 to the part.
            partMs[static_cast<size_t>(stretch.part)] += static_cast<double>(nanoseconds) / 1e6;
            freeQueries_.push_back(stretch.query);
        }
        GLint disjoint = 0;
        glGetIntegerv(kGpuDisjoint, &disjoint);
        // The GPU's clock was disturbed, for instance by a frequency change, so the times mean
        // nothing. The frame is left out of both the sums and the count, which keeps averages
        // right, and its queries are already back in the free list.
        if (disjoint) {
            sawDisjoint_ = true;
            continue;
        }
        for (size_t p = 0; p < milliseconds_.size(); ++p) milliseconds_[p] += partMs[p];
        ++frames_;
    }
    pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
}

// The sum over all counted frames, not an average; a part out of range gives 0.
double FramePartTimer::getMilliseconds(int part) const {
    if (part < 0 || part >= partCount_) return 0;
    return milliseconds_[static_cast<size_t>(part)];
}

}  // namespace engine
