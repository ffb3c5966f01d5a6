/*
 * Builds a DisplayLayout from the RandR outputs and CRTCs of the connection's root window, and
 * gives an empty layout before sending any request when the connection holds no RandR event base.
 * The screen resources and the primary output are asked for together, then the info of every
 * output and every CRTC together, so the read costs two round trips. CRTCs that have a mode give
 * areas keyed by CRTC id. Each output that answered becomes an OutputState with its connector
 * name, whether it is connected, and the area of its CRTC when that CRTC is lit.
 */
#include "x11/randr_outputs.h"

#include "x11/xcb_reply.h"

#include <map>
#include <vector>
#include <xcb/randr.h>

namespace orvane::x11 {

DisplayLayout readOutputLayout(const Connection& s) {
    // Returns before anything is sent to the server.
    if (!s.randrEventBase)
        return {};
    xcb_connection_t* c = s.connection;
    Reply<xcb_randr_get_screen_resources_current_reply> resources(
        c, xcb_randr_get_screen_resources_current(c, s.root));
    Reply<xcb_randr_get_output_primary_reply> primary(c, xcb_randr_get_output_primary(c, s.root));
    if (!resources)
        return {};

    // Ties every info request to the configuration these resources describe.
    const xcb_timestamp_t stamp = resources->config_timestamp;
    const auto* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    const auto* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    std::vector<Reply<xcb_randr_get_output_info_reply>> outputInfos;
    for (int i = 0; i < outputCount; ++i)
        outputInfos.emplace_back(c, xcb_randr_get_output_info(c, outputs[i], stamp));
    std::vector<Reply<xcb_randr_get_crtc_info_reply>> crtcInfos;
    for (int i = 0; i < crtcCount; ++i)
        crtcInfos.emplace_back(c, xcb_randr_get_crtc_info(c, crtcs[i], stamp));

    // Only CRTCs with a mode are lit and give an area; each output looks its area up by its crtc
    // field.
    std::map<xcb_randr_crtc_t, Rect> areas;
    for (int i = 0; i < crtcCount; ++i) {
        auto& crtc = crtcInfos[static_cast<std::size_t>(i)];
        if (crtc && crtc->mode != XCB_NONE)
            areas[crtcs[i]] = {{double(crtc->x), double(crtc->y)},
                               {double(crtc->width), double(crtc->height)}};
    }
    std::vector<OutputState> states;
    for (int i = 0; i < outputCount; ++i) {
        auto& info = outputInfos[static_cast<std::size_t>(i)];
        if (!info)
            continue;
        OutputState state;
        state.id = outputs[i];
        // The name has no terminating null, so it is copied by pointer and length.
        state.name.assign(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(info.get())),
                          xcb_randr_get_output_info_name_length(info.get()));
        // Only CONNECTED counts as connected; disconnected and unknown both give false.
        state.connected = info->connection == XCB_RANDR_CONNECTION_CONNECTED;
        if (const auto area = areas.find(info->crtc); area != areas.end())
            state.area = area->second;
        states.push_back(std::move(state));
    }
    // XCB_NONE stands in for the primary output when that request failed.
    return DisplayLayout(states, primary ? primary->output : XCB_NONE);
}

} // namespace orvane::x11
