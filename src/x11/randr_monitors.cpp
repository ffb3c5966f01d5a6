#include "x11/randr_monitors.h"

#include "x11/xcb_reply.h"

#include <map>
#include <xcb/randr.h>

namespace orvane::x11 {
namespace {

std::string nameOf(const xcb_randr_get_output_info_reply_t& info) {
    return {reinterpret_cast<const char*>(xcb_randr_get_output_info_name(&info)),
            static_cast<std::size_t>(xcb_randr_get_output_info_name_length(&info))};
}

std::string outputName(xcb_connection_t* c, xcb_randr_get_output_info_cookie_t cookie) {
    const auto info = owned(xcb_randr_get_output_info_reply(c, cookie, nullptr));
    return info ? nameOf(*info) : std::string{};
}

std::string atomName(xcb_connection_t* c, xcb_get_atom_name_cookie_t cookie) {
    const auto reply = owned(xcb_get_atom_name_reply(c, cookie, nullptr));
    if (!reply)
        return {};
    return {xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

// The monitors with their names; the names of all of them are asked for together.
std::vector<MonitorState> monitorsOf(xcb_connection_t* c,
                                     const xcb_randr_get_monitors_reply_t& reply) {
    std::vector<MonitorState> monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(&reply); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t& info = *it.data;
        const xcb_randr_output_t* outputs = xcb_randr_monitor_info_outputs(&info);
        monitors.push_back({.outputs = {outputs, outputs + info.nOutput},
                            .automatic = info.automatic != 0,
                            .nameAtom = info.name,
                            .primary = info.primary != 0,
                            .area = {{double(info.x), double(info.y)},
                                     {double(info.width), double(info.height)}}});
    }
    std::vector<xcb_randr_get_output_info_cookie_t> outputCookies;
    std::vector<xcb_get_atom_name_cookie_t> atomCookies;
    for (const MonitorState& monitor : monitors) {
        if (monitor.outputs.empty())
            atomCookies.push_back(xcb_get_atom_name(c, monitor.nameAtom));
        else
            outputCookies.push_back(
                xcb_randr_get_output_info(c, monitor.outputs.front(), XCB_CURRENT_TIME));
    }
    auto nextOutput = outputCookies.begin();
    auto nextAtom = atomCookies.begin();
    for (MonitorState& monitor : monitors)
        monitor.name =
            monitor.outputs.empty() ? atomName(c, *nextAtom++) : outputName(c, *nextOutput++);
    return monitors;
}

} // namespace

std::vector<MonitorState> readOutputMonitors(xcb_connection_t* c, xcb_window_t root) {
    const auto resourcesCookie = xcb_randr_get_screen_resources_current(c, root);
    const auto primaryCookie = xcb_randr_get_output_primary(c, root);
    const auto resources =
        owned(xcb_randr_get_screen_resources_current_reply(c, resourcesCookie, nullptr));
    const auto primary = owned(xcb_randr_get_output_primary_reply(c, primaryCookie, nullptr));
    if (!resources)
        return {};

    const xcb_timestamp_t stamp = resources->config_timestamp;
    const auto* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    const auto* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    std::vector<xcb_randr_get_output_info_cookie_t> outputCookies;
    for (int i = 0; i < outputCount; ++i)
        outputCookies.push_back(xcb_randr_get_output_info(c, outputs[i], stamp));
    std::vector<xcb_randr_get_crtc_info_cookie_t> crtcCookies;
    for (int i = 0; i < crtcCount; ++i)
        crtcCookies.push_back(xcb_randr_get_crtc_info(c, crtcs[i], stamp));

    std::map<xcb_randr_crtc_t, Rect> areas;
    for (int i = 0; i < crtcCount; ++i) {
        const auto crtc = owned(xcb_randr_get_crtc_info_reply(c, crtcCookies[i], nullptr));
        if (crtc && crtc->mode != XCB_NONE)
            areas[crtcs[i]] = {{double(crtc->x), double(crtc->y)},
                               {double(crtc->width), double(crtc->height)}};
    }
    std::vector<OutputState> states;
    for (int i = 0; i < outputCount; ++i) {
        const auto info = owned(xcb_randr_get_output_info_reply(c, outputCookies[i], nullptr));
        if (!info)
            continue;
        OutputState state{outputs[i], nameOf(*info), std::nullopt};
        if (const auto area = areas.find(info->crtc); area != areas.end())
            state.area = area->second;
        states.push_back(std::move(state));
    }
    return monitorsOfOutputs(states, primary ? primary->output : XCB_NONE);
}

DisplayLayout readDisplayLayout(xcb_connection_t* c, xcb_window_t root) {
    // Only the monitors that show an area; a server before RandR 1.5 answers with an error.
    const auto monitors =
        owned(xcb_randr_get_monitors_reply(c, xcb_randr_get_monitors(c, root, 1), nullptr));
    return DisplayLayout(monitors ? monitorsOf(c, *monitors) : readOutputMonitors(c, root));
}

} // namespace orvane::x11
