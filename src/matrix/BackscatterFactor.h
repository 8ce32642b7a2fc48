// Backscatter factor R (the fraction of the ionisation that backscattered electrons do not
// carry away), by BackscatterOption. Full references: docs/references.md.
#pragma once

namespace korvant {

// True for the options that fill the whole row R[i, j] (one value per matrix element j)
// and sum it over the composition: 1, 2, 3, 5, 8, 9.
bool BackscatterOptionIsRow(int option);

// R of a line with overvoltage u0 (beam energy e0, keV) in pure element z, a by the row
// options: 1 Duncumb-Reed FRAME-I (Yakowitz et al. 1973), 2 Duncumb-Reed COR-II with
// Heinrich's fit, 3 the same corrected for the actual atomic weight, 5 Myklebust (1984),
// 8 August, Razka and Wernisch (1987), 9 Springer (1967). Throws Fault for another option.
double BackscatterFactorRow(int option, double u0, double e0, double z, double a);

// Love and Scott (1978), J. Phys. D 11: functions I(U0) and G(U0) of R = 1 - eta (I + eta G)^1.67.
struct LoveScottIG {
  double I;
  double G;
};
LoveScottIG LoveScottFunctions(double u0);

// R from a backscatter coefficient eta (pure element or mean of the composition):
// option 4 Love and Scott (1978), option 7 Pouchou and Pichoir (1991). Throws Fault for
// another option.
double BackscatterFactorFromEta(int option, double eta, double u0);

}  // namespace korvant
