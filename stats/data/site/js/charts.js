// Draws the dashboard's charts as SVG from the chartData_<build> variables the pages load.
// Plain script, no outside library, so the pages work opened from disk.
(function () {
  "use strict";
  var SVG = "http://www.w3.org/2000/svg";
  var BUILDS = ["_119", "_118", "_117", "_116", "_112"];
  var RANGE_NAMES = ["days 0-3", "days 0-5", "days 0-7", "days 0-14", "days 0-21", "days 0-28"];
  var LIMIT_NAMES = ["up to day 3", "up to day 5", "up to day 7", "up to day 14", "up to day 21", "up to day 28"];
  var SESSION_NAMES = ["session 1", "session 2", "session 3", "session 4", "session 5", "session 6", "session 7+"];

  var ENGAGEMENT = [
    ["dailyNewUser", "New and active users per build day", RANGE_NAMES],
    ["dailyRetention", "Returned users (%) per player day", RANGE_NAMES],
    ["avgSessionCountPerDay", "Sessions and play time per player day", RANGE_NAMES, ["sessions", "minutes"]],
    ["userPerSessionsGroup", "Users per session count", RANGE_NAMES],
    ["avgSessionsLengthPerGroup", "Average session length (minutes)", RANGE_NAMES],
    ["avgPlayTimePerGroup", "Average play time (minutes)", RANGE_NAMES],
    ["sessionGroupPerLength", "Sessions per length", RANGE_NAMES],
    ["lifeBalancePerSession", "Lives lost per session", SESSION_NAMES],
    ["energyBalancePerSession", "Energy lost per session", SESSION_NAMES],
    ["adsShowPerDay", "Ads shown per player day", RANGE_NAMES]
  ];
  var PROGRESSION = [
    ["userProgress", "Users who completed each level", LIMIT_NAMES],
    ["spentCoinsByItem", "Coins spent by item", LIMIT_NAMES]
  ];

  function el(name, attrs, text) {
    var e = document.createElementNS(SVG, name);
    for (var k in attrs) e.setAttribute(k, attrs[k]);
    if (text !== undefined) e.textContent = text;
    return e;
  }

  function html(name, cls, text) {
    var e = document.createElement(name);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }

  // "1.05" (minutes.seconds) reads as 1 min 5 s = 1.083 minutes; numbers stay numbers.
  function num(v) {
    if (typeof v === "number") return v;
    var m = /^(-?\d+)\.(\d\d)$/.exec(String(v));
    if (m) return Number(m[1]) + Number(m[2]) / 60;
    var n = Number(v);
    return isFinite(n) ? n : 0;
  }

  function ticks(svg, x, anchor, top, plotH, max, cls) {
    for (var t = 0; t <= 4; t++) {
      var y = top + plotH - plotH * t / 4;
      svg.appendChild(el("text", { "class": cls, x: x, y: y + 4, "text-anchor": anchor },
                         Math.round(max * t / 4 * 100) / 100));
    }
  }

  function maxOf(rows) {
    var max = 0;
    rows.forEach(function (row) { row.forEach(function (v) { max = Math.max(max, num(v)); }); });
    return max > 0 ? max : 1;
  }

  // One bar group per label, one bar per series. With two axis names the two series measure
  // different things (a count and a time): each is scaled to its own axis, left and right.
  function drawBars(labels, series, names, axisNames) {
    var dual = axisNames && axisNames.length === 2 && series.length === 2;
    var w = 640, h = 240, left = 44, right = dual ? 44 : 10, bottom = 40, top = dual ? 22 : 10;
    var svg = el("svg", { "class": "chart", viewBox: "0 0 " + w + " " + h, role: "img" });
    var maxes = dual ? [maxOf([series[0]]), maxOf([series[1]])] : [maxOf(series), maxOf(series)];
    var plotW = w - left - right, plotH = h - top - bottom;
    svg.appendChild(el("line", { "class": "axis", x1: left, y1: top + plotH, x2: w - right, y2: top + plotH }));
    svg.appendChild(el("line", { "class": "axis", x1: left, y1: top, x2: left, y2: top + plotH }));
    ticks(svg, left - 4, "end", top, plotH, maxes[0], "tick");
    if (dual) {
      svg.appendChild(el("line", { "class": "axis axis-right", x1: w - right, y1: top, x2: w - right,
                                   y2: top + plotH }));
      ticks(svg, w - right + 4, "start", top, plotH, maxes[1], "tick tick-right");
      svg.appendChild(el("text", { "class": "axis-name", x: left, y: top - 8, "text-anchor": "middle" },
                         axisNames[0]));
      svg.appendChild(el("text", { "class": "axis-name axis-name-right", x: w - right, y: top - 8,
                                   "text-anchor": "middle" }, axisNames[1]));
    }
    var groupW = plotW / Math.max(labels.length, 1);
    var barW = Math.max(2, (groupW * 0.8) / Math.max(series.length, 1));
    labels.forEach(function (lab, i) {
      var gx = left + i * groupW + groupW * 0.1;
      series.forEach(function (row, s) {
        var v = num(row[i]);
        var bh = Math.max(0, plotH * v / maxes[dual ? s : 0]);
        var rect = el("rect", { "class": "bar s" + (s % 2), x: gx + s * barW, y: top + plotH - bh,
                                width: barW - 1, height: bh });
        rect.appendChild(el("title", {}, names[s] + " " + lab + ": " + row[i]));
        svg.appendChild(rect);
      });
      if (labels.length <= 30 || i % 3 === 0)
        svg.appendChild(el("text", { x: gx + groupW * 0.4, y: top + plotH + 14, "text-anchor": "middle" }, lab));
    });
    return svg;
  }

  function legend(names) {
    var div = html("div", "legend");
    names.forEach(function (n, s) {
      var span = html("span");
      var dot = html("i", "s" + (s % 2));
      dot.style.background = s % 2 ? "#e8913a" : "#4a90d9";
      span.appendChild(dot);
      span.appendChild(document.createTextNode(n));
      div.appendChild(span);
    });
    return div;
  }

  function table(head, rows) {
    var t = html("table", "data");
    var tr = html("tr");
    head.forEach(function (h) { tr.appendChild(html("th", "", h)); });
    t.appendChild(tr);
    rows.forEach(function (r) {
      var row = html("tr");
      r.forEach(function (c) { row.appendChild(html("td", "", String(c))); });
      t.appendChild(row);
    });
    return t;
  }

  function card(parent, title) {
    var c = html("section", "card");
    c.appendChild(html("h2", "", title));
    parent.appendChild(c);
    return c;
  }

  // A chart block with one label row per group: a selector picks the group, the last by default.
  function groupedChart(parent, block, title, groupNames, axisNames) {
    var c = card(parent, title);
    c.setAttribute("data-block", title);
    var holder = html("div");
    var select = html("select");
    block.labels.forEach(function (_, g) {
      var o = html("option", "", groupNames[g] || ("group " + (g + 1)));
      o.value = g;
      select.appendChild(o);
    });
    function show(g) {
      holder.textContent = "";
      var series = block.values.map(function (v) { return v[g] || []; });
      holder.appendChild(drawBars(block.labels[g] || [], series, block.dataName, axisNames));
    }
    select.addEventListener("change", function () { show(Number(select.value)); });
    select.value = block.labels.length - 1;
    c.insertBefore(select, c.firstChild.nextSibling);
    c.appendChild(legend(block.dataName));
    c.appendChild(holder);
    show(block.labels.length - 1);
  }

  function engagementTable(parent, block, title) {
    var c = card(parent, title);
    var rows = block.values.map(function (r, i) { return [RANGE_NAMES[i] || ""].concat(r); });
    c.appendChild(table(["window", "users", "sessions per user", "play time per user", "session length"], rows));
  }

  function levelTables(parent, data) {
    var attempts = data.levelAttemptTbl;
    var c = card(parent, "Level attempts");
    c.appendChild(drawBars(attempts.values[0].map(function (r) { return r[0].slice(4); }),
                           [attempts.values[0].map(function (r) { return r[6]; })], ["fail rate (%)"]));
    c.appendChild(table(["level", "users", "starts", "completes", "fails", "other losses", "fail rate (%)"],
                        attempts.values[0]));
    var info = data.levelInfoTbl;
    var c2 = card(parent, "Aliens spent at level start");
    var aliens = ["red", "turquoise", "green", "white"];
    c2.appendChild(drawBars(info.labels[0].map(function (n) { return n.slice(4); }),
                            aliens.map(function (_, a) { return info.values[0].map(function (r) { return r[a]; }); }),
                            aliens));
  }

  function buildData(b) { return window["chartData" + b]; }

  // The lines of the build's event file that were refused, with why; nothing for an older
  // chart-data script that does not count them.
  function refusedNote(parent, data, title) {
    var c = data.readCounts;
    if (!c) return;
    parent.appendChild(html("p", "refused", title + num(c.refused) + " of " + num(c.lines) +
                            " event lines refused (" + num(c.refusedClientTime) +
                            " with a client time that is no time, " + num(c.skippedMalformed) +
                            " that are no event object)"));
  }

  function render() {
    var root = document.getElementById("charts");
    var page = document.body.getAttribute("data-page");
    var build = document.body.getAttribute("data-build");
    if (page === "overview") {
      BUILDS.forEach(function (b) {
        var data = buildData(b);
        if (!data) return;
        refusedNote(root, data, "Build " + b + ": ");
        engagementTable(root, data.engagementDashboard, "Build " + b + ": engagement");
        groupedChart(root, data.dailyNewUser, "Build " + b + ": new and active users", RANGE_NAMES);
      });
      if (!root.children.length) root.appendChild(html("p", "missing", "No chart data has been written yet."));
      return;
    }
    var data = buildData(build);
    if (!data) {
      root.appendChild(html("p", "missing", "No chart data for build " + build + "."));
      return;
    }
    if (page === "engagement") {
      refusedNote(root, data, "");
      engagementTable(root, data.engagementDashboard, "Engagement summary");
      ENGAGEMENT.forEach(function (m) { groupedChart(root, data[m[0]], m[1], m[2], m[3]); });
    } else {
      PROGRESSION.forEach(function (m) { groupedChart(root, data[m[0]], m[1], m[2]); });
      levelTables(root, data);
    }
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", render);
  else render();
})();
