// SPDX-License-Identifier: GPL-3.0-or-later
// SPDX-FileCopyrightText: 2026 The Ostrel developers

// The media engine's library is opened on the first playback, not when the program starts: it
// brings about two hundred libraries of its own (codecs, outputs), which cost some 70 ms and
// 40 MiB at every start while most starts show a screen before anything plays. The functions
// the app calls are defined here and forward to the library once it is open.
#include "core/log.h"
#include "playback/playback_log.h"

#include "playback/engine/mpv_engine.h"

#include <QThreadPool>

#include <mpv/client.h>
#include <mpv/render.h>

#include <dlfcn.h>

#include <mutex>
#include <type_traits>

namespace {

// Defines the mpv_* functions under the names and signatures of the libmpv headers, and each one
// passes its arguments on to the real function of the same name. engineLibrary opens the library
// at the first need and keeps the result, engineFunction looks a name up in it, and each forwarder
// keeps the pointer it found. When the library or the symbol is absent, a forwarder does not
// crash: it answers with a failure value its callers already have to handle, or does nothing. The
// library is not closed here, so the kept pointers stay valid.
void* engineLibrary()
{
    // The static's initializer runs once, and a thread that arrives while another is still loading
    // waits for it. A failure is kept as well: a null handle stays null until the program ends,
    // with no second try.
    static void* const handle = [] {
        void* opened = nullptr;
        for (const char* path : {OSTREL_MPV_LIBRARY_NAME, OSTREL_MPV_LIBRARY_PATH}) {
            // RTLD_NOW resolves the library's functions here, so an unresolved one fails this open
            // and not some later call in the middle of a playback. RTLD_LOCAL keeps its symbols
            // out of the lookups of other libraries.
            opened = ::dlopen(path, RTLD_NOW | RTLD_LOCAL);
            if (opened)
                break;
        }
        // dlerror tells of the latest failure, so the log names the reason for the last path
        // tried.
        if (!opened)
            ostrel::logWarning(
                ostrel::lcPlayback(),
                QStringLiteral("the media engine's library did not open: %1").arg(QString::fromUtf8(::dlerror())));
        return opened;
    }();
    return handle;
}

// The library's own definition, never the forwarder of the same name.
template <typename Function> Function* engineFunction(const char* name)
{
    void* handle = engineLibrary();
    // dlsym on this handle searches the library and its dependencies, not the program. Otherwise
    // it could find the forwarder itself, which would then call itself without end.
    return handle ? reinterpret_cast<Function*>(::dlsym(handle, name)) : nullptr;
}

} // namespace

void ostrel::prepareMediaEngine()
{
    // Later calls return at once. A playback that starts before the pool's task is done waits
    // inside engineLibrary for the same load and does not begin a second one.
    static std::once_flag started;
    std::call_once(started, [] { QThreadPool::globalInstance()->start([] { engineLibrary(); }); });
}

// Takes the pointer type from the header's declaration and the symbol name from the same word, so
// the two cannot drift apart. Being static, the lookup happens at the first call of each
// forwarder, and its result is kept even when it is null.
#define OSTREL_ENGINE_FUNCTION(name)                                                                                   \
    static const auto real = engineFunction<std::remove_pointer_t<decltype(&::name)>>(#name)

extern "C" {

const char* mpv_error_string(int error)
{
    OSTREL_ENGINE_FUNCTION(mpv_error_string);
    // Without the library every code gets this one text. It is a literal, so as with the engine's
    // own strings the caller frees nothing.
    return real ? real(error) : "the media engine's library is missing";
}

mpv_handle* mpv_create(void)
{
    OSTREL_ENGINE_FUNCTION(mpv_create);
    // Null is also how libmpv itself reports that no handle could be made.
    return real ? real() : nullptr;
}

int mpv_initialize(mpv_handle* ctx)
{
    OSTREL_ENGINE_FUNCTION(mpv_initialize);
    // The code is negative, so the usual "< 0" test of a caller takes it as a failure.
    return real ? real(ctx) : MPV_ERROR_UNINITIALIZED;
}

void mpv_terminate_destroy(mpv_handle* ctx)
{
    OSTREL_ENGINE_FUNCTION(mpv_terminate_destroy);
    if (real)
        real(ctx);
}

int mpv_set_option_string(mpv_handle* ctx, const char* name, const char* data)
{
    OSTREL_ENGINE_FUNCTION(mpv_set_option_string);
    return real ? real(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command(mpv_handle* ctx, const char** args)
{
    OSTREL_ENGINE_FUNCTION(mpv_command);
    return real ? real(ctx, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_string(mpv_handle* ctx, const char* args)
{
    OSTREL_ENGINE_FUNCTION(mpv_command_string);
    return real ? real(ctx, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_command_node_async(mpv_handle* ctx, uint64_t reply_userdata, mpv_node* args)
{
    OSTREL_ENGINE_FUNCTION(mpv_command_node_async);
    // A negative result means that no reply event will follow. ReplyAwaiter counts a negative
    // start error as ready, so a coroutine does not suspend for an answer that cannot come.
    return real ? real(ctx, reply_userdata, args) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_string(mpv_handle* ctx, const char* name, const char* data)
{
    OSTREL_ENGINE_FUNCTION(mpv_set_property_string);
    return real ? real(ctx, name, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property(mpv_handle* ctx, const char* name, mpv_format format, void* data)
{
    OSTREL_ENGINE_FUNCTION(mpv_set_property);
    return real ? real(ctx, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_set_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format, void* data)
{
    OSTREL_ENGINE_FUNCTION(mpv_set_property_async);
    return real ? real(ctx, reply_userdata, name, format, data) : MPV_ERROR_UNINITIALIZED;
}

int mpv_get_property_async(mpv_handle* ctx, uint64_t reply_userdata, const char* name, mpv_format format)
{
    OSTREL_ENGINE_FUNCTION(mpv_get_property_async);
    return real ? real(ctx, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

int mpv_observe_property(mpv_handle* mpv, uint64_t reply_userdata, const char* name, mpv_format format)
{
    OSTREL_ENGINE_FUNCTION(mpv_observe_property);
    return real ? real(mpv, reply_userdata, name, format) : MPV_ERROR_UNINITIALIZED;
}

int mpv_request_log_messages(mpv_handle* ctx, const char* min_level)
{
    OSTREL_ENGINE_FUNCTION(mpv_request_log_messages);
    return real ? real(ctx, min_level) : MPV_ERROR_UNINITIALIZED;
}

mpv_event* mpv_wait_event(mpv_handle* ctx, double timeout)
{
    OSTREL_ENGINE_FUNCTION(mpv_wait_event);
    // The library's own function returns an event even when there is none to report
    // (MPV_EVENT_NONE); null comes only from this fallback.
    return real ? real(ctx, timeout) : nullptr;
}

void mpv_set_wakeup_callback(mpv_handle* ctx, void (*cb)(void* d), void* d)
{
    OSTREL_ENGINE_FUNCTION(mpv_set_wakeup_callback);
    if (real)
        real(ctx, cb, d);
}

int mpv_render_context_create(mpv_render_context** res, mpv_handle* mpv, mpv_render_param* params)
{
    OSTREL_ENGINE_FUNCTION(mpv_render_context_create);
    // On this path res is not written, so the caller's pointer keeps the value it had before.
    return real ? real(res, mpv, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_set_update_callback(mpv_render_context* ctx, mpv_render_update_fn callback, void* callback_ctx)
{
    OSTREL_ENGINE_FUNCTION(mpv_render_context_set_update_callback);
    if (real)
        real(ctx, callback, callback_ctx);
}

uint64_t mpv_render_context_update(mpv_render_context* ctx)
{
    OSTREL_ENGINE_FUNCTION(mpv_render_context_update);
    // Zero has no MPV_RENDER_UPDATE_FRAME bit: there is no new frame to draw.
    return real ? real(ctx) : 0;
}

int mpv_render_context_render(mpv_render_context* ctx, mpv_render_param* params)
{
    OSTREL_ENGINE_FUNCTION(mpv_render_context_render);
    return real ? real(ctx, params) : MPV_ERROR_UNINITIALIZED;
}

void mpv_render_context_report_swap(mpv_render_context* ctx)
{
    OSTREL_ENGINE_FUNCTION(mpv_render_context_report_swap);
    if (real)
        real(ctx);
}

void mpv_render_context_free(mpv_render_context* ctx)
{
    OSTREL_ENGINE_FUNCTION(mpv_render_context_free);
    if (real)
        real(ctx);
}

} // extern "C"
