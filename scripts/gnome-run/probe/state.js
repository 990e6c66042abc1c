/* exported init */
// What the shell shows, for scripts/gnome-recorded-run: its windows, its own modal dialogs (the
// portal's permission dialog is one, not a window) with their texts, the label under the key
// focus, and whether the colour picker of Shell.Screenshot's PickColor is up. One read-only
// method on the private session bus of the run; nothing is changed on the desktop.
const { Clutter, Gio, St } = imports.gi;
const Main = imports.ui.main;

const kIface = `<node><interface name="org.tintora.RunProbe">
  <method name="State"><arg type="s" direction="out"/></method>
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

class Probe {
    State() {
        const windows = global.get_window_actors().map(actor => {
            const w = actor.meta_window;
            const r = w.get_frame_rect();
            return {
                title: w.get_title(), appId: w.get_wm_class(), pid: w.get_pid(),
                fullscreen: w.is_fullscreen(), focus: w.has_focus(),
                transient: w.get_transient_for() !== null, minimized: w.minimized,
                shown: actor.visible && !w.minimized, x: r.x, y: r.y, w: r.width, h: r.height,
            };
        });
        const dialogs = Main.layoutManager.modalDialogGroup.get_children()
            .filter(a => a.visible)
            .map(a => ({ kind: a.constructor.name, texts: shownLabels(a, []) }));
        const focus = global.stage.key_focus;
        const picking = Main.uiGroup.get_children()
            .some(a => a.visible && a.constructor.name === 'PickPixel');
        return JSON.stringify({
            windows, dialogs, picking, modal: Main.modalCount, overview: Main.overview.visible,
            focusLabel: focus ? shownLabels(focus, []).join(' ') : '',
        });
    }
}

class Extension {
    enable() {
        this._impl = Gio.DBusExportedObject.wrapJSObject(kIface, new Probe());
        this._impl.export(Gio.DBus.session, '/org/tintora/RunProbe');
        this._name = Gio.bus_own_name_on_connection(Gio.DBus.session, 'org.tintora.RunProbe',
            Gio.BusNameOwnerFlags.NONE, null, null);
    }

    disable() {
        Gio.bus_unown_name(this._name);
        this._impl.unexport();
        this._impl = null;
    }
}

function init() {
    return new Extension();
}
