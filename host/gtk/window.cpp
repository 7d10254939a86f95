/*
 * Builds and runs the one application window: a WebKit view that loads the app from a private URI
 * scheme answered from the compiled asset table, with a script message handler that passes page
 * messages to the Bridge and sends replies back as DOM events. run_app creates a single App
 * holding every service and the window state, connects the WebKit and GTK signals to the handlers
 * here with that App as user data, restores the saved geometry and blocks in gtk_main. Navigation
 * stays on the app origin or about:blank; new-window requests and marked link clicks go through
 * the bridge's opener command instead. Geometry is tracked from configure and state events and
 * saved when the window is destroyed, which also quits the loop.
 */
#include "gtk/window.h"

#include <glib-unix.h>
#include <gtk/gtk.h>
#include <libsoup/soup.h>
#include <webkit2/webkit2.h>

#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>

#include "bridge/bridge.h"
#include "gtk/seams.h"
#include "gtk/test_mode.h"
#include "services/identity.h"
#include "services/secrets.h"
#include "services/window_state.h"

namespace ravn::host {
namespace {

using json = nlohmann::ordered_json;

// Opens links that would open a new browsing context (target "_blank", directly or via
// <base>, or Ctrl/Shift held) in the system browser. Injected by the host; the page's
// content policy does not apply to it.
const char* const kLinkWatcher = R"JS((() => {
  const bridge = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.ravn;
  if (!bridge) return;
  let n = 0;
  window.addEventListener('click', (e) => {
    if (e.defaultPrevented || e.button !== 0 || e.metaKey || e.altKey) return;
    const a = e.target instanceof Element ? e.target.closest('a[href]') : null;
    if (!a) return;
    const base = document.querySelector('base[target]');
    const target = a.getAttribute('target') || (base ? base.getAttribute('target') : '');
    if (target !== '_blank' && !e.ctrlKey && !e.shiftKey) return;
    let url;
    try { url = new URL(a.href, document.baseURI); } catch { return; }
    if (!['http:', 'https:', 'mailto:', 'tel:'].includes(url.protocol)) return;
    e.preventDefault();
    bridge.postMessage(JSON.stringify({ id: 'link-' + (++n), cmd: 'opener.open_url', args: { url: url.href } }));
  });
})();)JS";

// Delivers one message (JSON text) to the page as the DOM event "ravn-host". The text is
// passed as an argument value, never spliced into code.
void post_to_page(WebKitWebView* view, const std::string& text) {
    // The single variable "m" is the name the script below reads the message from.
    GVariantDict dict;
    g_variant_dict_init(&dict, nullptr);
    g_variant_dict_insert(&dict, "m", "s", text.c_str());
    // Length -1 because the script is a NUL-terminated literal; the callback only releases the
    // result, so no user data is passed.
    webkit_web_view_call_async_javascript_function(
        view, "window.dispatchEvent(new CustomEvent('ravn-host', { detail: JSON.parse(m) }));", -1,
        g_variant_dict_end(&dict), nullptr, nullptr, nullptr,
        [](GObject* source, GAsyncResult* result, gpointer) {
            GError* error = nullptr;
            JSCValue* v = webkit_web_view_call_async_javascript_function_finish(
                WEBKIT_WEB_VIEW(source), result, &error);
            if (v) g_object_unref(v);
            g_clear_error(&error);  // the page was reloading or gone
        },
        nullptr);
}

// True only for the app's scheme and host with no explicit port and no user info; path and query
// do not matter. A null or unparsable address, or one with a port added, is refused. Asset
// serving, navigation policy and script messages all rely on this check.
bool is_app_address(const char* uri) {
    if (!uri) return false;
    GUri* u = g_uri_parse(uri, G_URI_FLAGS_NONE, nullptr);
    if (!u) return false;
    bool ok = g_strcmp0(g_uri_get_scheme(u), kScheme) == 0 &&
              g_strcmp0(g_uri_get_host(u), kOriginHost) == 0 && g_uri_get_port(u) == -1 &&
              g_uri_get_userinfo(u) == nullptr;
    g_uri_unref(u);
    return ok;
}

// ---- The application -------------------------------------------------------------------

struct App {
    // The test's close callback destroys the window, which runs on_destroy: geometry is saved and
    // gtk_main returns. The null check covers a window already closed.
    explicit App(const RunOptions& options)
        : test(options.test_script, options.test_timeout_s, [this] {
              if (window) gtk_widget_destroy(GTK_WIDGET(window));
          }) {}
    const AppContext* context = nullptr;
    GtkLoop loop;
    GioOpener opener;
    // The secret store is opened when the App is built, before the bridge that uses it exists.
    std::unique_ptr<SecretStore> secrets = open_desktop_secrets();
    GtkWindow* window = nullptr;
    // Both hold the address of `window`, not its value, so they see it become null once on_destroy
    // clears it.
    GtkDialogs dialogs{&window};
    GtkWindowControl window_control{&window};
    WebKitWebView* view = nullptr;
    std::unique_ptr<Bridge> bridge;
    // All saved labels stay in `states`; a save rewrites only the kMainLabel entry and writes the
    // others back unchanged.
    WindowStates states;
    WindowGeometry geometry;
    TestMode test;

    // Needs `context`, which run_app sets right after constructing the App and before any call.
    std::string state_path() const { return context->dirs.config + "/" + kWindowStateFile; }
};

// Visibility and decoration are read at save time; size, position and the maximised and fullscreen
// flags come from the event handlers. If the config folder cannot be created the save is skipped
// silently; a failed write is logged.
void save_geometry(App* app) {
    if (!app->window) return;
    app->geometry.visible = gtk_widget_get_visible(GTK_WIDGET(app->window));
    app->geometry.decorated = gtk_window_get_decorated(app->window);
    app->states[kMainLabel] = app->geometry;
    if (!make_private_dirs(app->context->dirs.config)) return;
    if (auto saved = save_window_states(app->state_path(), app->states); !saved)
        std::cerr << "ravn-generator: window state not saved: " << saved.error_text() << "\n";
}

gboolean on_configure(GtkWidget* w, GdkEventConfigure*, gpointer p) {
    auto* app = static_cast<App*>(p);
    // Only the un-maximised geometry is kept, so a maximised close restores a real size.
    if (!app->geometry.maximized && !app->geometry.fullscreen) {
        // Zero sizes are ignored, so an early configure event cannot overwrite the restored size.
        int width = 0, height = 0, x = 0, y = 0;
        gtk_window_get_size(GTK_WINDOW(w), &width, &height);
        gtk_window_get_position(GTK_WINDOW(w), &x, &y);
        if (width > 0 && height > 0) {
            app->geometry.width = width;
            app->geometry.height = height;
            app->geometry.x = x;
            app->geometry.y = y;
        }
    }
    // FALSE lets GTK's own handling of the event continue.
    return FALSE;
}

gboolean on_window_state(GtkWidget*, GdkEventWindowState* e, gpointer p) {
    auto* app = static_cast<App*>(p);
    // Each event overwrites both flags from the new state, so leaving maximised clears the flag
    // and on_configure resumes recording.
    app->geometry.maximized = (e->new_window_state & GDK_WINDOW_STATE_MAXIMIZED) != 0;
    app->geometry.fullscreen = (e->new_window_state & GDK_WINDOW_STATE_FULLSCREEN) != 0;
    return FALSE;
}

// Order matters: geometry is saved while the window is still readable, then the pointer is cleared
// so dialogs, window control and signal handlers stop using it, then the loop quits so run_app can
// return.
void on_destroy(GtkWidget*, gpointer p) {
    auto* app = static_cast<App*>(p);
    save_geometry(app);
    app->window = nullptr;
    gtk_main_quit();
}

void serve_asset(WebKitURISchemeRequest* request, gpointer p) {
    auto* app = static_cast<App*>(p);
    AssetResponse r;
    // The full request address is checked against the app origin; only the path goes to the asset
    // table.
    if (is_app_address(webkit_uri_scheme_request_get_uri(request))) {
        r = app->context->assets->serve(webkit_uri_scheme_request_get_path(request));
    } else {
        r = AssetTable(nullptr, 0).serve("/");  // 404 with the same headers
    }
    // The stream reads the decompressed body where it lies (the core alone is megabytes):
    // the bytes own it and free it when WebKit is done with them.
    auto* body = new std::string(std::move(r.body));
    // The bytes own the heap string and delete it through their free function once the last
    // reference, held by WebKit through the stream, is dropped.
    GBytes* bytes = g_bytes_new_with_free_func(
        body->data(), body->size(), [](gpointer b) { delete static_cast<std::string*>(b); }, body);
    GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
    WebKitURISchemeResponse* response =
        webkit_uri_scheme_response_new(stream, static_cast<gint64>(body->size()));
    // Status and reason come straight from the AssetResponse.
    webkit_uri_scheme_response_set_status(response, static_cast<guint>(r.status), r.reason.c_str());
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    for (const auto& [k, v] : r.headers) {
        soup_message_headers_append(headers, k.c_str(), v.c_str());
        // Besides the header list, the Content-Type value is also set as the response's content
        // type.
        if (k == "Content-Type") webkit_uri_scheme_response_set_content_type(response, v.c_str());
    }
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
    webkit_uri_scheme_request_finish_with_response(request, response);
    // Only the local references are released here; WebKit keeps its own until it has read the
    // body.
    g_object_unref(response);
    g_object_unref(stream);
    g_bytes_unref(bytes);
}

gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                          WebKitPolicyDecisionType type, gpointer p) {
    auto* app = static_cast<App*>(p);
    // Responses are always accepted; only navigations are filtered below, and every branch returns
    // TRUE to mark the decision as made.
    if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE) {
        webkit_policy_decision_use(decision);
        return TRUE;
    }
    auto* nav = WEBKIT_NAVIGATION_POLICY_DECISION(decision);
    WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(nav);
    const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
        // No second window: an address the opener may take goes to the system browser.
        webkit_policy_decision_ignore(decision);
        // Built like a page message, with the fixed id "new-window"; a null address is sent as an
        // empty string and the opener decides.
        json msg = {
            {"id", "new-window"}, {"cmd", "opener.open_url"}, {"args", {{"url", uri ? uri : ""}}}};
        app->bridge->handle(kMainLabel, msg.dump(), [](std::string reply) {
            json r = json::parse(reply, nullptr, false);
            // Only a parsed reply with ok false is logged; an unparsable reply is dropped.
            if (!r.is_discarded() && !r.value("ok", false))
                std::cerr << "ravn-generator: " << r.value("error", std::string()) << "\n";
        });
        return TRUE;
    }
    if (is_app_address(uri) || g_strcmp0(uri, "about:blank") == 0) {
        webkit_policy_decision_use(decision);
    } else {
        std::cerr << "ravn-generator: navigation refused: " << (uri ? uri : "") << "\n";
        webkit_policy_decision_ignore(decision);
    }
    return TRUE;
}

// Returning null creates no new web view, so no second window ever appears.
GtkWidget* on_create(WebKitWebView*, WebKitNavigationAction*, gpointer) { return nullptr; }

// Capture (getUserMedia) and every other permission the page's engine asks for: the
// microphone only as the permission table and the page's ask allow it, nothing else.
gboolean on_permission_request(WebKitWebView*, WebKitPermissionRequest* request, gpointer data) {
    // Any request that is not user media is denied, as is every capture while the bridge does not
    // exist; otherwise the bridge's permission table decides from the audio and video flags and
    // the current time.
    auto* app = static_cast<App*>(data);
    bool allow = false;
    if (WEBKIT_IS_USER_MEDIA_PERMISSION_REQUEST(request)) {
        auto* media = WEBKIT_USER_MEDIA_PERMISSION_REQUEST(request);
        const bool audio = webkit_user_media_permission_is_for_audio_device(media);
        const bool video = webkit_user_media_permission_is_for_video_device(media);
        allow = app->bridge &&
                app->bridge->permissions().take_capture(audio, video, std::chrono::steady_clock::now());
    }
    if (allow)
        webkit_permission_request_allow(request);
    else
        webkit_permission_request_deny(request);
    return TRUE;
}

void on_script_message(WebKitUserContentManager*, WebKitJavascriptResult* result, gpointer p) {
    auto* app = static_cast<App*>(p);
    // Messages count only while the view shows an app address, and only as string values; anything
    // else is dropped without a reply.
    if (!app->view || !is_app_address(webkit_web_view_get_uri(app->view))) return;
    JSCValue* value = webkit_javascript_result_get_js_value(result);
    if (!jsc_value_is_string(value)) return;
    gchar* text = jsc_value_to_string(value);
    // The text is copied before the GLib string is freed.
    std::string message(text);
    g_free(text);
    // The reply goes back to this view as a "ravn-host" event.
    WebKitWebView* view = app->view;
    app->bridge->handle(kMainLabel, message,
                        [view](std::string reply) { post_to_page(view, reply); });
}

void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer p) {
    auto* app = static_cast<App*>(p);
    // Only finished loads matter, and TestMode ignores them when no script is set.
    if (event == WEBKIT_LOAD_FINISHED) app->test.on_load_finished(app->view);
}

void on_web_process_terminated(WebKitWebView* view, WebKitWebProcessTerminationReason reason,
                               gpointer p) {
    auto* app = static_cast<App*>(p);
    std::cerr << "ravn-generator: the web process ended (" << static_cast<int>(reason) << ")\n";
    // In test mode a crash fails the run instead of reloading, so the run ends rather than
    // restarting the page.
    if (app->test.active()) return app->test.fail("the web process ended");
    webkit_web_view_reload(view);
}

// SIGTERM and SIGINT close the window so the usual destroy path saves geometry and quits; the
// source stays installed, and a later signal after the window is gone does nothing.
gboolean on_signal(gpointer p) {
    auto* app = static_cast<App*>(p);
    if (app->window) gtk_widget_destroy(GTK_WIDGET(app->window));
    return G_SOURCE_CONTINUE;
}

}  // namespace

int run_app(const AppContext& context, const RunOptions& options, int argc, char** argv) {
    // Without a display the caller gets kNoDisplay before anything is created.
    if (!gtk_init_check(&argc, &argv)) return kNoDisplay;
    g_set_prgname(kAppId);
    g_set_application_name(kProductName);

    // Lives until the process ends: worker and listener threads refer to it.
    App& app = *new App(options);
    app.context = &context;

    // Services in their order: settings store, opener, HTTP client, dialogs, file system,
    // window state; then the sign-in listener command. The bridge holds all of them.
    BridgeDeps deps;
    deps.dirs = context.dirs;
    deps.loop = &app.loop;
    deps.opener = &app.opener;
    deps.dialogs = &app.dialogs;
    deps.secrets = app.secrets.get();
    deps.window = &app.window_control;
    // Events sent before the view exists are dropped.
    deps.send_event = [&app](std::string text) {
        if (app.view) post_to_page(app.view, text);
    };
    app.bridge = std::make_unique<Bridge>(std::move(deps), Permissions(context.permissions));
    // Saved states are loaded with the minimum size as a lower bound; with no entry for the main
    // window the default size is used and the other fields keep their defaults.
    app.states = load_window_states(app.state_path(), kMinWidth, kMinHeight);
    auto saved = app.states.find(kMainLabel);
    if (saved != app.states.end()) {
        app.geometry = saved->second;
    } else {
        app.geometry.width = kDefaultWidth;
        app.geometry.height = kDefaultHeight;
    }

    // WebKit's site data goes under the app's data folder in "webkit", its caches in the app's
    // cache folder.
    WebKitWebsiteDataManager* data = webkit_website_data_manager_new(
        "base-data-directory", (context.dirs.data + "/webkit").c_str(), "base-cache-directory",
        context.dirs.cache.c_str(), nullptr);
    WebKitWebContext* web = webkit_web_context_new_with_website_data_manager(data);
    webkit_web_context_set_sandbox_enabled(web, TRUE);
    webkit_web_context_set_cache_model(web, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
    // No destroy notify: the App outlives the context.
    webkit_web_context_register_uri_scheme(web, kScheme, serve_asset, &app, nullptr);
    webkit_security_manager_register_uri_scheme_as_secure(
        webkit_web_context_get_security_manager(web), kScheme);

    WebKitUserContentManager* content = webkit_user_content_manager_new();
    // The detail "ravn" must match the handler name registered next and the name kLinkWatcher
    // posts to; failing to register ends run_app with -1.
    g_signal_connect(content, "script-message-received::ravn", G_CALLBACK(on_script_message), &app);
    if (!webkit_user_content_manager_register_script_message_handler(content, "ravn")) return -1;
    // Injected into the top frame at document start, so the click listener is in place before the
    // page's own content runs.
    WebKitUserScript* watcher =
        webkit_user_script_new(kLinkWatcher, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
    webkit_user_content_manager_add_script(content, watcher);
    webkit_user_script_unref(watcher);

    // The context and content manager are construction properties and must be given here.
    GtkWidget* view = GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", web,
                                              "user-content-manager", content, nullptr));
    if (!view) return -1;
    app.view = WEBKIT_WEB_VIEW(view);
    WebKitSettings* settings = webkit_web_view_get_settings(app.view);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    // getUserMedia exists only with this on; each capture still needs on_permission_request.
    webkit_settings_set_enable_media_stream(settings, TRUE);
    webkit_settings_set_javascript_can_open_windows_automatically(settings, FALSE);
    // The page is forms and text, which the CPU draws at once; compositing through GL cost
    // about 90 MB more of idle memory (PSS) across the processes, measured under Xvfb, for
    // nothing the page shows.
    webkit_settings_set_hardware_acceleration_policy(settings,
                                                     WEBKIT_HARDWARE_ACCELERATION_POLICY_NEVER);
    if (!options.test_script.empty()) {
        // In test mode the page's console output goes to stdout next to the test's own lines.
        webkit_settings_set_enable_write_console_messages_to_stdout(settings, TRUE);
        // Test scripts capture from WebKit's stand-in devices (there is no microphone
        // under Xvfb); the permission request is decided as for a real one.
        webkit_settings_set_enable_mock_capture_devices(settings, TRUE);
    }
    g_signal_connect(view, "decide-policy", G_CALLBACK(on_decide_policy), &app);
    g_signal_connect(view, "create", G_CALLBACK(on_create), &app);
    g_signal_connect(view, "permission-request", G_CALLBACK(on_permission_request), &app);
    g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), &app);
    g_signal_connect(view, "web-process-terminated", G_CALLBACK(on_web_process_terminated), &app);

    GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    app.window = GTK_WINDOW(window);
    gtk_window_set_title(app.window, kProductName);
    gtk_window_set_role(app.window, kMainLabel);
    // The window icon comes from the website build's own icons, when it has them.
    for (const char* name : {"/icon-192.png", "/favicon-48x48.png", "/favicon-32x32.png"}) {
        auto png = context.assets->read(name);
        if (!png) continue;
        GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
        bool wrote = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(png->data()),
                                             png->size(), nullptr);
        // The loader is closed even after a failed write; the icon is used only when both steps
        // succeeded.
        bool ok = gdk_pixbuf_loader_close(loader, nullptr) && wrote;
        if (ok) gtk_window_set_icon(app.window, gdk_pixbuf_loader_get_pixbuf(loader));
        g_object_unref(loader);
        if (ok) break;
    }
    GdkGeometry hints{};
    hints.min_width = kMinWidth;
    hints.min_height = kMinHeight;
    // The minimum size is a hint to the window manager, the same bound passed when loading the
    // saved states.
    gtk_window_set_geometry_hints(app.window, nullptr, &hints, GDK_HINT_MIN_SIZE);
    // A default size, not a resize: it applies when the window is first shown.
    gtk_window_set_default_size(app.window, app.geometry.width, app.geometry.height);
    // The position is restored only when both coordinates were saved.
    if (app.geometry.x && app.geometry.y)
        gtk_window_move(app.window, *app.geometry.x, *app.geometry.y);
    gtk_window_set_decorated(app.window, app.geometry.decorated);
    if (app.geometry.maximized) gtk_window_maximize(app.window);
    if (app.geometry.fullscreen) gtk_window_fullscreen(app.window);
    gtk_container_add(GTK_CONTAINER(window), view);
    g_signal_connect(window, "configure-event", G_CALLBACK(on_configure), &app);
    g_signal_connect(window, "window-state-event", G_CALLBACK(on_window_state), &app);
    g_signal_connect(window, "destroy", G_CALLBACK(on_destroy), &app);
    g_unix_signal_add(SIGTERM, on_signal, &app);
    g_unix_signal_add(SIGINT, on_signal, &app);

    // Started only now, since its close callback needs the window.
    app.test.start_timer();

    std::string start = kStartUrl;
    // The start path is honoured only in test mode: "/missing" loads the app scheme, "://", the
    // origin host and "/missing".
    if (app.test.active() && !options.test_start_path.empty())
        start = std::string(kScheme) + "://" + kOriginHost + options.test_start_path;
    webkit_web_view_load_uri(app.view, start.c_str());
    gtk_widget_show_all(window);
    // Focus goes to the web view so keys reach the page at once.
    gtk_widget_grab_focus(view);
    gtk_main();
    // Reached after on_destroy quit the loop; outside test mode exit_status() keeps its initial 0.
    return app.test.exit_status();
}

}  // namespace ravn::host
