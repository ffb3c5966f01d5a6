// SPDX-FileCopyrightText: 2026 Orvane developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "x11/randr_monitors.h"

#include "x11/edid.h"
#include "x11/xcb_reply.h"

#include <map>
#include <xcb/randr.h>

namespace orvane::x11 {
namespace {

// The name in the reply has no terminating null, so the string is built from the pointer and the
// length the reply gives.
std::string nameOf(const xcb_randr_get_output_info_reply_t& info) {
    return {reinterpret_cast<const char*>(xcb_randr_get_output_info_name(&info)),
            static_cast<std::size_t>(xcb_randr_get_output_info_name_length(&info))};
}

using OutputInfo = Reply<xcb_randr_get_output_info_reply>;
using AtomName = Reply<xcb_get_atom_name_reply>;

// A request that failed, such as for an output gone meanwhile, gives an empty name rather than
// reading a null reply.
std::string outputName(OutputInfo& info) {
    return info ? nameOf(*info.get()) : std::string{};
}

// Same rule as outputName: a failed atom lookup names the monitor with an empty string.
std::string atomName(AtomName& reply) {
    if (!reply)
        return {};
    return {xcb_get_atom_name_name(reply.get()),
            static_cast<std::size_t>(xcb_get_atom_name_name_length(reply.get()))};
}

// The monitors with their names; the names of all of them are asked for together.
std::vector<MonitorState> monitorsOf(xcb_connection_t* c,
                                     const xcb_randr_get_monitors_reply_t& reply) {
    // The monitors are kept in reply order, and the loops below rely on that order to match each
    // answer to its monitor.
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
    // Every request is sent before any answer is read, since a Reply waits only when first asked,
    // so naming all monitors costs one round trip. A monitor with outputs is named by its first
    // output's connector; one without outputs is named by its name atom.
    std::vector<OutputInfo> outputInfos;
    std::vector<AtomName> atomNames;
    for (const MonitorState& monitor : monitors) {
        if (monitor.outputs.empty())
            atomNames.emplace_back(c, xcb_get_atom_name(c, monitor.nameAtom));
        else
            outputInfos.emplace_back(
                c, xcb_randr_get_output_info(c, monitor.outputs.front(), XCB_CURRENT_TIME));
    }
    // Each cursor takes answers in the order their requests were queued. Example: monitors A
    // (outputs), B (none), C (outputs) give outputInfos [A, C] and atomNames [B], and the loop
    // hands out A, B, C in turn.
    auto nextOutput = outputInfos.begin();
    auto nextAtom = atomNames.begin();
    for (MonitorState& monitor : monitors)
        monitor.name = monitor.outputs.empty() ? atomName(*nextAtom++) : outputName(*nextOutput++);
    return monitors;
}

// The monitors named as users know them: by the monitor's name that the first output's EDID
// carries, else by the connector, told apart when two are alike. Two round trips.
std::vector<MonitorState> namedByTheirMonitors(xcb_connection_t* c,
                                               std::vector<MonitorState> monitors) {
    // With only_if_exists set, the server answers XCB_NONE when nothing has made an "EDID" atom
    // yet; then no output can carry it, and the names from monitorsOf stay.
    Reply<xcb_intern_atom_reply> atom(c, xcb_intern_atom(c, 1, 4, "EDID"));
    if (!atom || atom->atom == XCB_NONE)
        return monitors;
    // One EDID request for each monitor with outputs, all sent before any is read: the second
    // round trip.
    std::vector<Reply<xcb_randr_get_output_property_reply>> edids;
    for (const MonitorState& monitor : monitors)
        if (!monitor.outputs.empty())
            // A base block and three extensions at most; the name is in the base block.
            edids.emplace_back(c,
                               xcb_randr_get_output_property(c, monitor.outputs.front(), atom->atom,
                                                             XCB_ATOM_ANY, 0, 128, 0, 0));
    // outputs lines up index for index with monitors. The edid cursor moves only past monitors
    // with outputs, which is exactly the set that got a request above.
    std::vector<NamedOutput> outputs;
    auto edid = edids.begin();
    for (const MonitorState& monitor : monitors) {
        NamedOutput output{monitor.name, std::nullopt};
        if (!monitor.outputs.empty()) {
            // A failed request or a property not in 8-bit format leaves monitor as nullopt, so
            // only the connector name is left for that entry.
            if (*edid && (*edid)->format == 8) {
                const auto* data = xcb_randr_get_output_property_data(edid->get());
                output.monitor = edidMonitorName(
                    {data, data + xcb_randr_get_output_property_data_length(edid->get())});
            }
            ++edid;
        }
        outputs.push_back(std::move(output));
    }
    // The copy loop expects one name for each entry of outputs, in the same order.
    const auto names = displayNames(outputs);
    for (std::size_t i = 0; i < monitors.size(); ++i)
        monitors[i].name = names[i];
    return monitors;
}

} // namespace

// Resources and primary are sent together and read together. When resources fail, the function
// returns at once, and the unread primary answer is discarded by its Reply.
std::vector<MonitorState> readOutputMonitors(xcb_connection_t* c, xcb_window_t root) {
    Reply<xcb_randr_get_screen_resources_current_reply> resources(
        c, xcb_randr_get_screen_resources_current(c, root));
    Reply<xcb_randr_get_output_primary_reply> primary(c, xcb_randr_get_output_primary(c, root));
    if (!resources)
        return {};

    // The configuration timestamp ties every info request to the configuration these resources
    // describe.
    const xcb_timestamp_t stamp = resources->config_timestamp;
    const auto* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    const int outputCount = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    const auto* crtcs = xcb_randr_get_screen_resources_current_crtcs(resources.get());
    const int crtcCount = xcb_randr_get_screen_resources_current_crtcs_length(resources.get());
    std::vector<OutputInfo> outputInfos;
    for (int i = 0; i < outputCount; ++i)
        outputInfos.emplace_back(c, xcb_randr_get_output_info(c, outputs[i], stamp));
    std::vector<Reply<xcb_randr_get_crtc_info_reply>> crtcInfos;
    for (int i = 0; i < crtcCount; ++i)
        crtcInfos.emplace_back(c, xcb_randr_get_crtc_info(c, crtcs[i], stamp));

    // Only a CRTC with a mode shows something. A CRTC without one gets no entry, so its outputs
    // keep no area.
    std::map<xcb_randr_crtc_t, Rect> areas;
    for (int i = 0; i < crtcCount; ++i) {
        auto& crtc = crtcInfos[static_cast<std::size_t>(i)];
        if (crtc && crtc->mode != XCB_NONE)
            areas[crtcs[i]] = {{double(crtc->x), double(crtc->y)},
                               {double(crtc->width), double(crtc->height)}};
    }
    // An output whose info request failed is skipped. An output without a CRTC, or whose CRTC is
    // unlit, finds nothing in areas and stays without an area.
    std::vector<OutputState> states;
    for (int i = 0; i < outputCount; ++i) {
        auto& info = outputInfos[static_cast<std::size_t>(i)];
        if (!info)
            continue;
        OutputState state{outputs[i], nameOf(*info.get()), std::nullopt};
        if (const auto area = areas.find(info->crtc); area != areas.end())
            state.area = area->second;
        states.push_back(std::move(state));
    }
    // XCB_NONE stands in for the primary output when that request failed.
    return monitorsOfOutputs(states, primary ? primary->output : XCB_NONE);
}

// Either source is then renamed by the EDID of each monitor's first output.
DisplayLayout readDisplayLayout(xcb_connection_t* c, xcb_window_t root,
                                const std::vector<DisplayID>& copies) {
    // Only the monitors that show an area; a server before RandR 1.5 answers with an error.
    Reply<xcb_randr_get_monitors_reply> monitors(c, xcb_randr_get_monitors(c, root, 1));
    // monitorsOf reads from the reply in place while `monitors` still owns it.
    return DisplayLayout(namedByTheirMonitors(c, monitors ? monitorsOf(c, *monitors.get())
                                                          : readOutputMonitors(c, root)),
                         copies);
}

} // namespace orvane::x11
