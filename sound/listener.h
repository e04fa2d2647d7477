// The listener that placed voices are heard from.
#pragma once

// Under soundlock (given up when it cannot be had within 20 ms): listenerpos = (px, py, pz),
// listenerright = (up x forward) divided by the length of up; (0, 0, 0) when up has length 0,
// so that placed voices sound the same on both ears.
void setlistener(float px, float py, float pz, float fx, float fy, float fz, float ux, float uy,
                 float uz);
