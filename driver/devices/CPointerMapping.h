// Where a tool on the tablet puts the pointer: pen mode (absolute) and mouse mode (relative).
#pragma once

#include <cstdint>

/// A rectangle of the desktop in pixels, y growing downward. x and y may be negative: screens
/// left of or above the desktop's origin.
struct SScreenRect
{
    std::int32_t x = 0, y = 0, width = 0, height = 0;
};

/// What pen mode maps onto what.
struct SPenMapping
{
    /// The tablet's size in counts: device x runs 0..sizeX - 1, y 0..sizeY - 1.
    std::int32_t sizeX = 0, sizeY = 0;
    /// Counts a millimetre along x and y, so that kept proportions keep a circle round on a
    /// tablet whose counts are not square; 0 when unknown (the counts are then taken as square).
    std::int32_t countsPerMmX = 0, countsPerMmY = 0;
    /// The tablet area in counts: the whole tablet, or the portion (its first point and its
    /// extent; an extent's sign is ignored, and 0 is one count). The part outside the tablet is
    /// left out.
    std::int32_t tabletX = 0, tabletY = 0, tabletWidth = 0, tabletHeight = 0;
    /// The screen area, resolved by the caller: the whole desktop, one monitor or the portion.
    SScreenRect screen;
    /// Proportions kept (the proportions code 1; 2 is off).
    bool keepProportions = false;
    /// How the tablet lies: CPointerMapping::kPortrait ... kLandscapeFlipped.
    std::uint16_t orientation = 1;
};

/// Maps a tool's device position to the pointer, with no allocation and no I/O per frame.
///
/// Pen mode: the tablet area, as the user sees it on the turned tablet, stands for the screen
/// area; its first count goes to the screen area's first subpixel and its last count to the
/// last subpixel, so every corner of the screen area is reached. Points outside the tablet area
/// clamp to its edge. Kept proportions shrink the tablet area, centred, to the screen area's
/// aspect ratio in millimetres: the whole screen area stays reachable (as the mapping picture
/// shows it) and a band of the tablet on two sides goes unused.
///
/// Orientation, as the pane's tablet picture is turned: portrait is the tablet as it comes
/// turned a quarter turn clockwise (its top edge on the right), portrait flipped a quarter turn
/// counter-clockwise (its top edge on the left), landscape flipped a half turn. Any other value
/// is taken as landscape.
///
/// Mouse mode: the pointer moves by the pen's motion, turned the same way, at
/// PixelsPerMm(speed) x AccelerationFactor(acceleration, pen speed) pixels a millimetre.
class CPointerMapping
{
public:
    /// Position units a desktop pixel.
    static constexpr int kSubpixels = 16;
    static constexpr std::uint16_t kPortrait = 0;
    static constexpr std::uint16_t kLandscape = 1; ///< as the tablet comes
    static constexpr std::uint16_t kPortraitFlipped = 2;
    static constexpr std::uint16_t kLandscapeFlipped = 3;
    /// Precision mode moves the pointer this much less than the pen.
    static constexpr int kPrecisionDivisor = 4;

    static constexpr std::uint16_t kFastestSpeed = 1;
    static constexpr std::uint16_t kSlowestSpeed = 10;
    static constexpr std::uint16_t kMaxAcceleration = 4;
    /// Mouse mode at the slowest speed: pixels a millimetre of pen travel.
    static constexpr double kSlowestPixelsPerMm = 5.0;
    /// Each this many steps towards the fastest speed double the motion (5 to 40 pixels a
    /// millimetre from the slowest speed to the fastest).
    static constexpr int kSpeedStepsPerDoubling = 3;
    /// The pen speed (mm/s) up to which acceleration adds nothing, and from which it adds all.
    static constexpr double kAccelerationStart = 20.0;
    static constexpr double kAccelerationFull = 250.0;
    /// What each acceleration level adds to the factor at full pen speed (high: 3 times).
    static constexpr double kAccelerationPerLevel = 0.5;
    /// Counts a millimetre taken when the device does not say (a 10 micrometre pitch).
    static constexpr std::int32_t kDefaultCountsPerMm = 100;

    /// Pen mode onto nothing (every point maps to 0, 0) and mouse mode at the slowest speed
    /// without acceleration, until set.
    CPointerMapping();

    /// The pen mode mapping; called once a settings change. A precision mode in progress keeps
    /// its starting point.
    void SetPen(const SPenMapping& mapping);
    /// Device counts in, the desktop position out in 1/kSubpixels pixel, absolute desktop
    /// coordinates, always inside the screen area.
    void Map(std::int32_t x, std::int32_t y, std::int32_t& outX, std::int32_t& outY) const;
    /// From here on, the pen's movement from (x, y) moves the pointer a quarter as far from
    /// where (x, y) maps; the tablet area does not clamp that movement, the screen area does.
    void BeginPrecision(std::int32_t x, std::int32_t y);
    void EndPrecision() { mPrecision = false; }
    bool InPrecision() const { return mPrecision; }

    /// The mouse mode settings: speed 1 (fastest) to 10 (slowest), acceleration 0 (off) to 4
    /// (high), the device's counts a millimetre (0 or less: kDefaultCountsPerMm) and the
    /// tablet's orientation. Values out of range are clamped.
    void SetMouse(std::uint16_t speed, std::uint16_t acceleration, std::int32_t countsPerMm,
                  std::uint16_t orientation = kLandscape);
    /// Pixels a millimetre of pen travel at a speed: kSlowestPixelsPerMm doubled every
    /// kSpeedStepsPerDoubling steps from the slowest.
    static double PixelsPerMm(std::uint16_t speed);
    /// The factor acceleration applies at a pen speed in mm/s: 1 up to kAccelerationStart,
    /// rising linearly to 1 + level x kAccelerationPerLevel at kAccelerationFull and staying
    /// there; always 1 at level 0.
    static double AccelerationFactor(std::uint16_t acceleration, double millimetresPerSecond);
    /// The whole-pixel pointer motion since the last call, for the pen at (x, y) at a time in
    /// microseconds; fractions of a pixel carry over to the next call. The first call after
    /// Lift (or ever) only takes the starting point and gives (0, 0).
    void Move(std::int32_t x, std::int32_t y, std::uint64_t micros, std::int32_t& dx,
              std::int32_t& dy);
    /// The pen left proximity: the next Move starts afresh.
    void Lift();

private:
    /// One desktop axis of pen mode: out = base + gain x (device value clamped to low..high).
    struct SAxis
    {
        int input = 0; ///< the device axis it follows: 0 x, 1 y
        double low = 0.0, high = 0.0;
        double base = 0.0, gain = 0.0;
        std::int32_t first = 0, last = 0; ///< the screen area's subpixels along this axis
        double extent = 0.0;              ///< last - first
    };

    SAxis mAxes[2];
    bool mPrecision = false;
    std::int32_t mAnchor[2] = {0, 0}; ///< where precision mode began, device counts

    double mPixelsPerCount = 0.0;
    double mMillimetresPerCount = 0.0;
    std::uint16_t mAcceleration = 0;
    std::uint16_t mMouseTurn = kLandscape;
    bool mTracking = false;         ///< a starting point is held
    std::int32_t mLast[2] = {0, 0}; ///< the pen's last position, device counts
    std::uint64_t mLastMicros = 0;
    double mFactor = 1.0;         ///< the last acceleration factor
    double mRest[2] = {0.0, 0.0}; ///< pixel fractions not yet sent
};
