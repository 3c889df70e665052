/*
 * Tests NotificationCenter. observe ties a callback to a notification name and a context QObject,
 * and returns a QMetaObject::Connection. post calls every observer of exactly that name before it
 * returns, with no event loop involved. Names match case by case, and an observation ends when its
 * context is destroyed or its connection is disconnected.
 */
#include "platform/NotificationCenter.h"

#include <QObject>
#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace quintavo {
namespace {

TEST(NotificationCenter, DeliversOnlyTheObservedNameBeforePostReturns) {
    NotificationCenter center;
    QObject context;
    QStringList heard;
    center.observe(QStringLiteral("COMPLETION"), &context,
                   [&] { heard.append(QStringLiteral("completion")); });
    center.observe(QStringLiteral("favoritesDidChange"), &context,
                   [&] { heard.append(QStringLiteral("favorites")); });

    center.post(QStringLiteral("COMPLETION"));
    // Checked right after post, without spinning any event loop.
    EXPECT_EQ(heard, QStringList{QStringLiteral("completion")}) << "delivered synchronously";

    center.post(QStringLiteral("favoritesDidChange"));
    // "completion" does not match the observed "COMPLETION", and nobody observes "somethingElse",
    // so neither adds anything.
    center.post(QStringLiteral("completion"));
    center.post(QStringLiteral("somethingElse"));
    EXPECT_EQ(heard, (QStringList{QStringLiteral("completion"), QStringLiteral("favorites")}));
}

TEST(NotificationCenter, EveryObserverOfANameHearsEachPost) {
    NotificationCenter center;
    QObject first;
    QObject second;
    int firstCount = 0;
    int secondCount = 0;
    center.observe(QStringLiteral("COMPLETION"), &first, [&] { ++firstCount; });
    // The two observers have separate contexts, and each counts both posts.
    center.observe(QStringLiteral("COMPLETION"), &second, [&] { ++secondCount; });

    center.post(QStringLiteral("COMPLETION"));
    center.post(QStringLiteral("COMPLETION"));

    EXPECT_EQ(firstCount, 2);
    EXPECT_EQ(secondCount, 2);
}

TEST(NotificationCenter, ObservationEndsWithItsContextOrItsConnection) {
    NotificationCenter center;
    auto screen = std::make_unique<QObject>();
    QObject list;
    int screenCount = 0;
    int listCount = 0;
    center.observe(QStringLiteral("COMPLETION"), screen.get(), [&] { ++screenCount; });
    const QMetaObject::Connection listObservation =
        center.observe(QStringLiteral("COMPLETION"), &list, [&] { ++listCount; });

    // Destroying the context ends that observation. The list observation ends through its returned
    // connection, even though its context still lives.
    screen.reset();
    QObject::disconnect(listObservation);
    center.post(QStringLiteral("COMPLETION"));

    EXPECT_EQ(screenCount, 0);
    EXPECT_EQ(listCount, 0);
}

} // namespace
} // namespace quintavo
