
/* exported init */
function init() {
    return { enable: enableProbe, disable: disableProbe };
}
