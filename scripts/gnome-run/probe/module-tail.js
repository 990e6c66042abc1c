
export default class RunProbe extends Extension {
    enable() {
        enableProbe();
    }

    disable() {
        disableProbe();
    }
}
