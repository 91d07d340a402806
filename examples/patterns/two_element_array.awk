# The far-field gain of two-element arrays of isotropic radiators in dB (normalised to their peak,
# floored at -40 dB), over theta = 0 .. 360 degrees measured from the broadside direction. The elements
# lie on the line theta = +-90 degrees.
#   broadside: half a wavelength apart, fed in phase: |cos(pi/2 sin theta)|, nulls at 90 and 270 degrees.
#   endfire:   a quarter wavelength apart, the second lagging by 90 degrees:
#              |cos(pi/4 (sin theta - 1))|, the beam at 90 degrees and the one null at 270.
# Written as CSV for dsimport: theta, broadside, endfire.
function db(af) {
    if (af < 0) af = -af
    if (af < 0.01) return -40
    return 20 * log(af) / log(10)
}
BEGIN {
    pi = atan2(0, -1)
    print "theta,broadside,endfire"
    for (t = 0; t <= 360; t++) {
        s = sin(t * pi / 180)
        printf "%d,%.6f,%.6f\n", t, db(cos(pi / 2 * s)), db(cos(pi / 4 * (s - 1)))
    }
}
