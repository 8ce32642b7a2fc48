#include "matrix/Ranges.h"

#include <cmath>

namespace korvant {

double KanayaOkayamaRange(double meanA, double meanZ, double kiloVolts, double density) {
  return 0.0276 * meanA * std::pow(kiloVolts, 1.67) / (density * std::pow(meanZ, 0.89));
}

double XrayTransmission(double mu, double density, double microns) {
  return std::pow(2.71828, -mu * density * microns * 1.0e-4);
}

double Cosecant(double takeoffDegrees) {
  return 1.0 / std::sin(takeoffDegrees * 3.14159 / 180.0);
}

ContinuumColumn ContinuumTerms(double wavelength, double stdMac, double smpMac, double kiloVolts,
                               double edge, double cosecant, bool continuum) {
  ContinuumColumn c;
  c.Wavelength = wavelength;
  c.Energy = kHcKeVAngstrom / wavelength;
  c.SampleMac = smpMac;
  if (edge >= kiloVolts) {
    c.Excited = false;
    return c;
  }
  const double h = 1.2e-6 * (std::pow(kiloVolts, 1.65) - std::pow(edge, 1.65));
  auto g = [&](double mu) {
    const double v = std::pow(1.0 + h * mu * cosecant, 2.0);
    return continuum ? 1.15 * v - 0.15 / v : v;
  };
  c.Gstd = g(stdMac);
  c.Gsmp = g(smpMac);
  c.Absc = c.Gsmp / c.Gstd;
  return c;
}

}  // namespace korvant
