# A load-pull measurement of a power amplifier, as a measurement database exports it: the load's
# reflection coefficient is stepped round the circle |Gamma| = 0.5 (load_phase 0 .. 360 degrees) at a
# fixed input power of 15 dBm. The output power falls off with the distance of the load from the optimum
# Gamma_opt = 0.4 at 135 degrees (30 dBm there): Pout = 30 - 8 |Gamma - Gamma_opt|^2 dBm; the complex
# voltage gain follows it with an AM-PM turn of -30 - 40 |Gamma - Gamma_opt|^2 degrees; the added
# efficiency PAE (percent) is for 2.4 W drawn from the supply.
# Written as CSV for dsimport; the lines below give the dataset's load-pull marks (make-example-data
# passes them on): the output power and the gain are plotted when the dataset is loaded, the load
# reflection on a Smith chart, the efficiency not.
# dsimport -a AnalysisFlag=DataBasedLoadPull
# dsimport -v Pout:PVSCommand=units=dBm autoPlot=yes
# dsimport -v Gain:PVSCommand=autoPlot=yes
# dsimport -v Gamma:PVSCommand=gamma_ld
# dsimport -v PAE:PVSCommand=units=percent autoPlot=no
BEGIN {
    pi = atan2(0, -1)
    pin = 15
    optRe = 0.4 * cos(135 * pi / 180)
    optIm = 0.4 * sin(135 * pi / 180)
    print "load_phase,Pout,re(Gain),im(Gain),re(Gamma),im(Gamma),PAE"
    for (t = 0; t <= 360; t += 5) {
        gRe = 0.5 * cos(t * pi / 180)
        gIm = 0.5 * sin(t * pi / 180)
        d2 = (gRe - optRe) ^ 2 + (gIm - optIm) ^ 2
        pout = 30 - 8 * d2
        gain = 10 ^ ((pout - pin) / 20)
        turn = (-30 - 40 * d2) * pi / 180
        pae = (10 ^ ((pout - 30) / 10) - 10 ^ ((pin - 30) / 10)) / 2.4 * 100
        printf "%d,%.6f,%.6f,%.6f,%.6f,%.6f,%.4f\n", t, pout, gain * cos(turn), gain * sin(turn), gRe, gIm, pae
    }
}
