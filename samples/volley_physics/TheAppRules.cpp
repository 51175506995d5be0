// The rules as TheApp plays them: serving, the paddle keys, misses and
// scores, a ball that left play, and the ball's contacts with their sounds.
// The decisions are the plain functions of Rules.h.
#include "Arena.h"
#include "Rules.h"
#include "TheApp.h"

#include "base/Log.h"
#include "base/ToString.h"

#include <cmath>
#include <iostream>

using ruzo::math::Vector3;

namespace {
// Runs a rally. serve() puts the ball back at its start, draws a direction and an angle and has
// launchBall() turn them into a velocity; checkMisses() then compares the ball with the paddles
// and the area's bounds, changes the scores and serves again. Contacts arrive separately through
// onBallCollision(), which sorts them by actor into paddle and wall hits. The ball's node supplies
// the positions and its body the velocities, so serve() has to move both.
volley::PlayArea playArea() {
    volley::PlayArea area;
    area.floorTop = static_cast<float>(volley::kFloorPosition.y);
    area.ballRadius = volley::kBallRadius;
    // The walls' outer faces.
    area.highZ = volley::kFloorSize.z / 2 + volley::kWallThickness / 2;
    area.lowZ = -area.highZ;
    return area;
}
} // namespace

void TheApp::serve() {
    mBall.pNode->setPosition(volley::toVector3(volley::Int3{mBall.position.x, mBall.position.y, mBall.position.z}));
    mBall.pActor->setPosition(mBall.pNode->getPosition());
    const volley::ServeDraw draw =
        volley::drawServe(volley::drawFromRand, volley::DirectionCodes{mDirRight, mDirLeft, mDirUp, mDirDown});
    mBall.dirV = draw.dirV;
    mBall.dirH = draw.dirH;
    mBall.angle = mPi / 180 * draw.degrees;
    std::cout << "V Dir: " << mBall.dirV << " H Dir: " << mBall.dirH << " Angle: " << draw.degrees << std::endl;
    // A new ball starts with its full waiting time; otherwise it could be called stuck in its
    // first frames.
    mStuckTime = 0;
    launchBall();
}

void TheApp::launchBall() {
    const Vector3 v = volley::launchVelocity(mBall.angle, mBallSpeed, mBall.dirV, mBall.dirH,
                                             volley::DirectionCodes{mDirRight, mDirLeft, mDirUp, mDirDown});
    ruzo::physics::IBody* body = mBall.pActor->getBody();
    // Spin and speed left from the last rally are cleared, so the serve starts with v alone.
    body->setLinearVelocity(Vector3::kZero);
    body->setAngularVelocity(Vector3::kZero);
    body->setLinearVelocity(v);
}

void TheApp::updatePaddles(float /*dt*/) {
    ruzo::input::KeyboardDevice* keyboard = getKeyboard();
    if (!keyboard) {
        mJitter = -mJitter;
        return;
    }
    mJitter = volley::updatePaddles(*keyboard, *mPaddle1.pActor->getBody(), *mPaddle2.pActor->getBody(), mPaddleForce,
                                    mJitter);
}

void TheApp::checkMisses() {
    if (volley::findMiss(mBall.pNode->getPosition().x, mPaddle1.pNode->getPosition().x, mPaddle2.pNode->getPosition().x) ==
        volley::Miss::PADDLE2) {
        std::cout << "P2 Missed entirely" << std::endl;
        serve();
        mScore1 += 1;
        updateScoreLabels();
    }
    // Positions are read again: if the first test scored, serve() has already put the ball back at
    // its start, so this test judges the new ball, not the missed one.
    if (volley::findMiss(mBall.pNode->getPosition().x, mPaddle1.pNode->getPosition().x,
                         mPaddle2.pNode->getPosition().x) == volley::Miss::PADDLE1) {
        std::cout << "P1 Missed entirely" << std::endl;
        serve();
        mScore2 += 1;
        updateScoreLabels();
    }
    // A ball that left the arena another way, or that no longer travels
    // towards either paddle, would never score: serve again, no point.
    const float xSpeed = std::fabs(mBall.pActor->getBody()->getLinearVelocity().x);
    // Slow frames add up and a single fast one clears the sum: three slow frames of 0.02 give
    // 0.06, then a fast one gives 0.
    mStuckTime = xSpeed < volley::kStuckSpeed ? mStuckTime + mFrameTime : 0;
    if (volley::outOfPlay(mBall.pNode->getPosition(), playArea())) {
        std::cout << "Ball out of play" << std::endl;
        serve();
    } else if (mStuckTime > volley::kStuckTime) {
        std::cout << "Ball stuck" << std::endl;
        serve();
    }
}

// Contacts with other actors, such as the floor, match neither pair and are passed over.
void TheApp::onBallCollision(ruzo::physics::ActorCollisionInfo info) {
    if (info.pOtherActor == mPaddle1.pActor || info.pOtherActor == mPaddle2.pActor) {
        ruzo::base::log_information("Collision ball with Paddle", "ruzo", RUZO_LOG_LOCATION);
        onPaddleHit();
    } else if (info.pOtherActor == mWall1.pActor || info.pOtherActor == mWall2.pActor) {
        ruzo::base::log_information("Collision ball with Wall", "ruzo", RUZO_LOG_LOCATION);
        onWallHit();
    }
}

void TheApp::onPaddleHit() {
    mDingSource->setPosition(mBall.pNode->getPosition());
    mDingSource->play();
    if (mBoosting) {
        ruzo::physics::IBody* body = mBall.pActor->getBody();
        Vector3 v;
        // v is worked out from the present velocity before that is cleared; when the function
        // returns false, the ball keeps its speed and spin.
        if (volley::boostedVelocity(body->getLinearVelocity(), mBallSpeed, v)) {
            body->setLinearVelocity(Vector3::kZero);
            body->setAngularVelocity(Vector3::kZero);
            body->setLinearVelocity(v);
        }
    }
}

void TheApp::onWallHit() {
    mPlinkSource->setPosition(mBall.pNode->getPosition());
    mPlinkSource->play();
}
