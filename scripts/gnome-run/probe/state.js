// What the shell shows, for the GNOME recorded runs: its windows, its own modal dialogs (the
// portal's permission dialog and the screen share chooser are such, not windows) with their
// texts and buttons, the label under the key focus, whether the colour picker of
// Shell.Screenshot's PickColor is up, and the panel's status items. One more method gives an
// activation token as the shell's launcher does for a program it starts. Nothing is changed on
// the desktop. The body of the probe for both forms of extension: the head before it brings
// Clutter, Gio, St and Main in, the tail after it hands enableProbe and disableProbe over.

const kIface = `<node><interface name="org.tintora.RunProbe">
  <method name="State"><arg type="s" direction="out"/></method>
  <method name="LaunchToken"><arg type="s" direction="out"/></method>
</interface></node>`;

// A button's label is a bare Clutter.Text; an St.Label holds one of its own.
function shownLabels(actor, out) {
    if (!actor.visible)
        return out;
    if (actor instanceof St.Label || actor instanceof Clutter.Text) {
        if (actor.text)
            out.push(actor.text);
        return out;
    }
    for (const child of actor.get_children())
        shownLabels(child, out);
    return out;
}

// An actor's centre on the stage, where a click lands.
function centreOf(actor) {
    const [x, y] = actor.get_transformed_position();
    const [w, h] = actor.get_transformed_size();
    return { x: Math.round(x + w / 2), y: Math.round(y + h / 2) };
}

// The shown buttons under an actor, with their centres on the stage, where a click lands.
function shownButtons(actor, out) {
    if (!actor.visible)
        return out;
    if (actor instanceof St.Button) {
        out.push({ label: shownLabels(actor, []).join(' '), ...centreOf(actor) });
        return out;
    }
    for (const child of actor.get_children())
        shownButtons(child, out);
    return out;
}

class Probe {
    State() {
        const windows = global.get_window_actors().map(actor => {
            const w = actor.meta_window;
            const r = w.get_frame_rect();
            return {
                title: w.get_title(), appId: w.get_wm_class(), pid: w.get_pid(),
                fullscreen: w.is_fullscreen(), focus: w.has_focus(),
                transient: w.get_transient_for() !== null, minimized: w.minimized,
                attention: w.demands_attention, shown: actor.visible && !w.minimized,
                x: r.x, y: r.y, w: r.width, h: r.height,
            };
        });
        const dialogs = Main.layoutManager.modalDialogGroup.get_children()
            .filter(a => a.visible)
            .map(a => ({ kind: a.constructor.name, texts: shownLabels(a, []),
                         buttons: shownButtons(a, []) }));
        const focus = global.stage.key_focus;
        const picking = Main.uiGroup.get_children()
            .some(a => a.visible && a.constructor.name === 'PickPixel');
        return JSON.stringify({
            windows, dialogs, picking, modal: Main.modalCount, overview: Main.overview.visible,
            focusLabel: focus ? shownLabels(focus, []).join(' ') : '',
            focusAt: focus && focus !== global.stage ? centreOf(focus) : null,
            status: Object.entries(Main.panel.statusArea).filter(([, item]) => item.visible)
                .map(([name, item]) => ({ name, ...centreOf(item) })),
        });
    }

    // What the launcher puts into a started program's XDG_ACTIVATION_TOKEN (and
    // DESKTOP_STARTUP_ID): the startup id of a launch context of the shell's, as at a click now
    // (a time of 0 would be older than the user's last key, and mutter would refuse it).
    LaunchToken() {
        const context = global.create_app_launch_context(
            global.display.get_current_time_roundtrip(), -1);
        const info = Gio.AppInfo.create_from_commandline('tintora', 'Tintora',
            Gio.AppInfoCreateFlags.SUPPORTS_STARTUP_NOTIFICATION);
        return context.get_startup_notify_id(info, []) ?? '';
    }
}

let probeExport = null;
let probeName = 0;

function enableProbe() {
    probeExport = Gio.DBusExportedObject.wrapJSObject(kIface, new Probe());
    probeExport.export(Gio.DBus.session, '/org/tintora/RunProbe');
    probeName = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.tintora.RunProbe',
        Gio.BusNameOwnerFlags.NONE, null, null);
}

function disableProbe() {
    Gio.bus_unown_name(probeName);
    probeExport.unexport();
    probeExport = null;
}
