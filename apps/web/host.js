// The page's host: the JavaScript object that stands where the phone has its
// host activity. Every host call of the game is a method of it, by the
// host method's name ("showFullAd", "getScaleLevel", ...): a method whose
// signature ends in F answers a number, the others answer nothing; a 64-bit
// argument (J) comes as a BigInt. The game calls it back with
// glimmerfall.callNative("callCppMethod") when a rewarded video has been
// watched to the end.
//
// The default host (create) shows in the page what the desktop player shows
// in its window, over the game: a rewarded video ("Watch to the end" or
// "Close"), an advertisement (closed by a click, or by itself after 3 s),
// the exit dialog ("Yes" leaves the game, "No" goes back to it), a banner
// strip at the bottom while the scale level is below 1, and notices for
// rating, sharing and the maker's other games as links. While an overlay is
// shown the game gets no touch; the back key closes it (backPressed). An
// overlay answers only a press that begins on it, never the tap that
// opened it.
//
// A page that embeds the game installs its own object as
// window.glimmerfallHost before page.js runs, or sets glimmerfall.host at
// any time; a method it lacks is a missing host method to the game (a
// warning in the console, and the runner's "host-missing" line in a
// session's trace). Members that are no host method are the page's own: an
// object may have backPressed() (true when it took the back key).
"use strict";

var GlimmerfallHost = (function () {
    // Every host method the game calls, with its signature: the game's host
    // table (game/core/HostMethods.h), written in when the page is built.
    const methods = [/* @HOST_METHODS@ */];

    // What each method does in the default host, as on the desktop: an
    // overlay, a notice (link: the page's links option of that name), the
    // banner, or nothing.
    const effects = {
        callRewardedVideo: { overlay: "video" },
        displayVideoAds: { overlay: "advert" }, AppLovin_FullAd: { overlay: "advert" },
        showFullAd: { overlay: "advert" }, showChartboost_FULLAD: { overlay: "advert" },
        showChartboost_VIDEOADD: { overlay: "advert" }, Adcolony_V4V_Video: { overlay: "advert" },
        APPNEXT_VIDEO_AD: { overlay: "advert" },
        extiDialog: { overlay: "exit" },
        moreGames: { notice: "More games: the maker's page would open", link: "moreGames", linkText: "More games" },
        rateUs: { notice: "Rate us: the store's rating page would open", link: "rateUs", linkText: "Rate this game" },
        shareApp: { notice: "Share: the share sheet would open", link: "share", linkText: "Share this game" },
        shareTwitter: { notice: "Share: the share sheet would open", link: "share", linkText: "Share this game" },
        shareFb: { notice: "Share: the share sheet would open", link: "share", linkText: "Share this game" },
        game_desc: { notice: "The game's description would open" },
        playphone_showLederBoard: { notice: "The leaderboard would open" },
        showChartboost_MOREAPP: { notice: "More apps would open", link: "moreGames", linkText: "More apps" },
        viewBoard: { notice: "The leaderboard would open" },
        showLeaderBoard: { notice: "The leaderboards would open" },
        gameServicesSignIn: { notice: "Game services: signed in" },
        gameServicesSignOut: { notice: "Game services: signed out" },
        unlockAchievement: { notice: "Achievement unlocked" },
        showAchievements: { notice: "The achievements would open" },
        showLeaderboard: { notice: "The leaderboard would open" },
        showAd: { banner: true }, hideAd: { banner: false },
    };

    const advertSeconds = 3;
    const noticeSeconds = 2.5;
    // A notice with a link stays long enough to be followed.
    const linkSeconds = 6;

    // A host that has every method and does nothing; "getScaleLevel" answers
    // scale. Methods named in missing are left out.
    function quiet(scale, missing) {
        const host = {};
        const without = new Set(missing || []);
        for (const [name, signature] of methods) {
            if (without.has(name)) {
                continue;
            }
            host[name] = signature.endsWith("F") ? function () { return scale; } : function () {};
        }
        return host;
    }

    const style =
        ".gf-host{position:absolute;inset:0;pointer-events:none;font-family:system-ui,sans-serif;line-height:1.3;overflow:hidden}" +
        ".gf-host>*{pointer-events:auto}" +
        ".gf-dim{position:absolute;inset:0;background:rgba(0,0,0,.59);display:flex;align-items:center;justify-content:center}" +
        ".gf-panel{box-sizing:border-box;border:4px solid;border-radius:6px;display:flex;flex-direction:column;" +
        "align-items:center;justify-content:space-around;text-align:center;padding:4%}" +
        ".gf-panel h2{margin:0;font-size:var(--gf-large,1.6em)}" +
        ".gf-panel .gf-row{display:flex;gap:10%;width:100%;justify-content:center}" +
        ".gf-panel button{flex:0 0 42%;min-height:3em;padding:0 .2em;font:inherit;border:3px solid #1e1e1e;" +
        "border-radius:4px;cursor:pointer;color:#141414}" +
        ".gf-advert{width:88%;height:76%;background:#283c78;border-color:#fff;color:#fff;cursor:pointer}" +
        ".gf-video{width:80%;height:36%;background:#faf0c8;border-color:#785014;color:#3c280a}" +
        ".gf-exit{width:80%;height:36%;background:#ebebf5;border-color:#3c3c5a;color:#1e1e32}" +
        ".gf-yes,.gf-close{background:#e6a096}.gf-watch{background:#8cdc78}.gf-no{background:#aad2f0}" +
        ".gf-banner{position:absolute;left:0;right:0;bottom:0;box-sizing:border-box;background:#f5f5eb;" +
        "border:2px solid #5a5a5a;color:#3c3c3c;display:flex;align-items:center;justify-content:center}" +
        ".gf-notice{width:max-content;max-width:94%;box-sizing:border-box;" +
        "background:rgba(20,20,20,.82);color:#fff;padding:.4em .9em;border-radius:4px;text-align:center}" +
        ".gf-host>.gf-notice{position:absolute;top:1.5%;left:0;right:0;margin:0 auto;pointer-events:none}" +
        ".gf-notice a{color:#ffe27a;pointer-events:auto}" +
        ".gf-ended{position:absolute;inset:0;background:#1d1230;color:#f4e9ff;display:flex;flex-direction:column;" +
        "align-items:center;justify-content:center;gap:1em;font-size:1.2em}" +
        ".gf-ended button{font:inherit;padding:.4em 1.2em;border-radius:4px;border:2px solid #f4e9ff;background:#3b2760;color:#f4e9ff;cursor:pointer}";

    function element(tag, className, text) {
        const e = document.createElement(tag);
        if (className) {
            e.className = className;
        }
        if (text) {
            e.textContent = text;
        }
        return e;
    }

    // The page's own host, shown in options.stage (the element around the
    // canvas; without one nothing is shown), its notices in options.notices
    // when the page has an element for them. options: banner (the scale level; 1: no banner), links
    // ({rateUs, moreGames, share}: addresses; share defaults to the page's
    // own), callNative(name) (the way back into the game), leave() (the exit
    // dialog's "Yes"; the page's own ending when it answers false).
    function create(options) {
        const o = options || {};
        const scale = o.banner !== undefined && Number.isFinite(Number(o.banner)) ? Number(o.banner) : 1;
        const links = Object.assign({ share: location.origin + location.pathname }, o.links || {});
        const stage = o.stage || null;
        let root = null;
        let overlay = null; // {kind, element, timer}
        let notice = null;
        let noticeTimer = 0;
        let bannerWanted = true;
        let banner = null;

        function ensureStyle() {
            if (!document.getElementById("gf-host-style")) {
                const s = element("style");
                s.id = "gf-host-style";
                s.textContent = style;
                document.head.appendChild(s);
            }
        }

        function ensureRoot() {
            if (root || !stage) {
                return root;
            }
            ensureStyle();
            // The overlays cover the stage: it must be their containing block.
            if (getComputedStyle(stage).position === "static") {
                stage.style.position = "relative";
            }
            root = element("div", "gf-host");
            stage.appendChild(root);
            // Letters in proportion to the game, as the desktop's: a
            // 45th of the height, titles a 26th.
            const size = function () {
                const h = stage.clientHeight || 768;
                root.style.fontSize = Math.max(10, h / 45).toFixed(1) + "px";
                root.style.setProperty("--gf-large", Math.max(14, h / 26).toFixed(1) + "px");
            };
            size();
            if (typeof ResizeObserver === "function") {
                new ResizeObserver(size).observe(stage);
            }
            return root;
        }

        function showBanner() {
            const r = ensureRoot();
            const shown = bannerWanted && scale < 1;
            if (!r) {
                return;
            }
            if (shown && !banner) {
                banner = element("div", "gf-banner", "Banner advertisement");
                banner.style.height = (100 * (1 - Math.max(0, scale))).toFixed(3) + "%";
                r.insertBefore(banner, r.firstChild);
            } else if (!shown && banner) {
                banner.remove();
                banner = null;
            }
        }

        function close() {
            if (!overlay) {
                return;
            }
            clearInterval(overlay.timer);
            overlay.element.remove();
            overlay = null;
        }

        // A notice goes to the page's element for them (options.notices),
        // out of the game's picture; without one, over the game, where only
        // its link takes a press.
        function showNotice(effect) {
            const r = o.notices || ensureRoot();
            if (!r) {
                return;
            }
            ensureStyle();
            if (notice) {
                notice.remove();
            }
            clearTimeout(noticeTimer);
            notice = element("div", "gf-notice");
            const href = effect.link ? links[effect.link] : "";
            if (href) {
                const a = element("a", "", effect.linkText);
                a.href = href;
                a.target = "_blank";
                a.rel = "noopener";
                notice.appendChild(a);
            } else {
                notice.textContent = effect.notice;
            }
            r.appendChild(notice);
            const shown = notice;
            noticeTimer = setTimeout(function () {
                shown.remove();
                if (notice === shown) {
                    notice = null;
                }
            }, 1000 * (href ? linkSeconds : noticeSeconds));
        }

        // Whether a click on the overlay is the player's answer to it: its
        // press began on the overlay, or it is a key's (detail 0). The click
        // of the tap that opened the overlay lands on it too, a moment after
        // the game opened it on the tap's release: that one is not.
        function answers(e) {
            return e.detail === 0 || !!(overlay && overlay.pressed);
        }

        function button(className, text, action) {
            const b = element("button", className, text);
            b.type = "button";
            b.addEventListener("click", function (e) {
                e.stopPropagation();
                if (answers(e)) {
                    action();
                }
            });
            return b;
        }

        function open(kind) {
            const r = ensureRoot();
            if (!r) {
                return;
            }
            close();
            const dim = element("div", "gf-dim");
            dim.dataset.overlay = kind;
            let timer = 0;
            if (kind === "advert") {
                const panel = element("div", "gf-panel gf-advert");
                panel.appendChild(element("h2", "", "Advertisement"));
                const hint = element("p");
                panel.appendChild(hint);
                let left = advertSeconds;
                const tell = function () {
                    hint.textContent = "Click to close (closes by itself in " + Math.max(left, 0) + " s)";
                };
                tell();
                timer = setInterval(function () {
                    left--;
                    tell();
                    if (left <= 0) {
                        close();
                    }
                }, 1000);
                // A click anywhere closes it, as on the desktop.
                dim.addEventListener("click", function (e) {
                    if (answers(e)) {
                        close();
                    }
                });
                dim.appendChild(panel);
            } else {
                const video = kind === "video";
                const panel = element("div", "gf-panel " + (video ? "gf-video" : "gf-exit"));
                panel.setAttribute("role", "dialog");
                panel.appendChild(element("h2", "", video ? "Rewarded video" : "Exit?"));
                const row = element("div", "gf-row");
                if (video) {
                    row.appendChild(button("gf-watch", "Watch to the end", function () {
                        close();
                        if (o.callNative) {
                            o.callNative("callCppMethod");
                        }
                    }));
                    row.appendChild(button("gf-close", "Close", close));
                } else {
                    row.appendChild(button("gf-yes", "Yes", function () {
                        close();
                        leave();
                    }));
                    row.appendChild(button("gf-no", "No", close));
                }
                panel.appendChild(row);
                dim.appendChild(panel);
            }
            // A press beside the panel is the overlay's, never the game's.
            const shown = { kind: kind, element: dim, timer: timer, pressed: false };
            dim.addEventListener("pointerdown", function (e) {
                e.stopPropagation();
                shown.pressed = true;
            });
            r.appendChild(dim);
            overlay = shown;
        }

        function leave() {
            if (o.leave && o.leave()) {
                return;
            }
            const r = ensureRoot();
            if (!r) {
                return;
            }
            const card = element("div", "gf-ended");
            card.appendChild(element("p", "", "Thanks for playing."));
            card.appendChild(button("", "Play again", function () { location.reload(); }));
            r.appendChild(card);
        }

        const host = {
            // The page's own members.
            backPressed() {
                if (!overlay) {
                    return false;
                }
                close();
                return true;
            },
            overlay() { return overlay ? overlay.kind : ""; },
        };
        for (const [name, signature] of methods) {
            if (signature.endsWith("F")) {
                host[name] = function () { return scale; };
                continue;
            }
            const effect = effects[name];
            host[name] = function () {
                if (!effect) {
                    return;
                }
                if (effect.overlay) {
                    open(effect.overlay);
                } else if (effect.notice) {
                    showNotice(effect);
                } else if (effect.banner !== undefined) {
                    bannerWanted = effect.banner;
                    showBanner();
                }
            };
        }
        showBanner();
        return host;
    }

    return { methods: methods, quiet: quiet, create: create };
})();
