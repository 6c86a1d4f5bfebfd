#pragma once
// The animated scene the frame benchmarks share: an 800 × 600 16-bit background pattern and 50 sprites of
// 64 × 64 with one soft-edged alpha disc, at seeded positions, velocities and priorities; each frame moves
// every sprite a few pixels, bouncing off the edges.
#include "core/CXPoint.h"
#include "graphics/CGraphicsObject.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

namespace tandrel::bench {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr int kSprites = 50;
constexpr int kSide = 64;

inline uint16_t* pixels(CGraphicsObject& object) { return reinterpret_cast<uint16_t*>(object.GetDataPtr()); }

// The sprites' motion, shared by both compositors so that they paint the same frames.
struct Motion {
    std::vector<CXPoint> position, velocity;
    std::vector<int> priority;

    Motion() {
        std::mt19937 random(11);
        for (int i = 0; i < kSprites; ++i) {
            position.emplace_back(static_cast<int>(random() % (kWidth - kSide)),
                                  static_cast<int>(random() % (kHeight - kSide)));
            int dx = static_cast<int>(random() % 9) - 4, dy = static_cast<int>(random() % 9) - 4;
            if (dx == 0) dx = 3;
            if (dy == 0) dy = -2;
            velocity.emplace_back(dx, dy);
            priority.push_back(static_cast<int>(random() % 8));
        }
    }
    // The sprite's step this frame: it bounces off the screen's edges.
    CXPoint step(int i) {
        CXPoint& v = velocity[i];
        const CXPoint& p = position[i];
        if (p.x + v.x < 0 || p.x + v.x > kWidth - kSide) v.x = -v.x;
        if (p.y + v.y < 0 || p.y + v.y > kHeight - kSide) v.y = -v.y;
        position[i] = position[i] + v;
        return v;
    }
};

// The pictures: background pattern, sprite colours and the alpha disc (0 outside, a soft ramp at the rim,
// 255 inside).
struct Pictures {
    std::vector<uint16_t> background = std::vector<uint16_t>(static_cast<size_t>(kWidth) * kHeight);
    std::vector<std::vector<uint16_t>> sprite;
    std::vector<uint8_t> alpha = std::vector<uint8_t>(kSide * kSide);

    Pictures() {
        std::mt19937 random(7);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                background[static_cast<size_t>(y) * kWidth + x] = static_cast<uint16_t>((x * 37) ^ (y * 91) ^ random());
        for (int i = 0; i < kSprites; ++i) {
            std::vector<uint16_t> colours(kSide * kSide);
            for (auto& c : colours) c = static_cast<uint16_t>(random());
            sprite.push_back(std::move(colours));
        }
        for (int y = 0; y < kSide; ++y) {
            for (int x = 0; x < kSide; ++x) {
                const double dx = x - 31.5, dy = y - 31.5;
                const double d = 32.0 - std::sqrt(dx * dx + dy * dy);  // distance inside the rim
                alpha[y * kSide + x] = d <= 0 ? 0 : d >= 4 ? 255 : static_cast<uint8_t>(d * 255 / 4);
            }
        }
    }
};

inline const Pictures& pictures() {
    static const Pictures p;
    return p;
}

// Sprite i of the scene at its starting position, in its colours, over the alpha plane (the caller's: it
// outlives the sprite, which must let go of it before it goes).
inline std::unique_ptr<CGraphicsObject> makeSprite(int i, std::vector<uint8_t>& alpha, const Motion& motion) {
    auto sprite = std::make_unique<CGraphicsObject>(nullptr, CXSize(kSide, kSide), 16);
    std::copy(pictures().sprite[i].begin(), pictures().sprite[i].end(), pixels(*sprite));
    sprite->AlphaChannel(reinterpret_cast<char*>(alpha.data()));
    sprite->GetChannelSize(3) = kSide * kSide;
    sprite->SetPosition(motion.position[i]);
    return sprite;
}

} // namespace tandrel::bench
